// Resources compiled into a program or a module: string tables.
// A resource file of a deliverable lists its strings in a table and
// registers it with SUB_STRING_TABLE; LoadString then finds them through the
// instance handle of the program or module that holds the table.
#pragma once

#include "win_types.h"

struct SubStringResource {
  UINT id;
  const char* text;
};

// Registers a string table for the program (instance NULL) or a module.
// A later registration of an id replaces the earlier text.
void SubRegisterStringTable(HINSTANCE instance, const SubStringResource* table, size_t count);
// Registers a string table under the instance of the program or module
// whose image holds the table, so a module's strings never replace the
// program's.
void SubRegisterImageStringTable(const SubStringResource* table, size_t count);
// Drops the tables of a module's instance (when the host unloads it).
void SubForgetStringTables(HINSTANCE instance);

#define SUB_STRING_TABLE(table)                                                     \
  [[maybe_unused]] static const int subStringTableRegistered_ = [] {                \
    SubRegisterImageStringTable(table, sizeof(table) / sizeof((table)[0]));         \
    return 0;                                                                       \
  }()

// Raw resources of numeric types (the records and texts of a module): a
// resource file lists them in a table and registers it with
// SUB_RESOURCE_TABLE under the instance of the image that holds it;
// FindResource, LoadResource, LockResource and SizeofResource then find them
// through that instance. The registration ends when the image is unloaded.
struct SubRawResource {
  UINT type;
  UINT id;
  const void* bytes;
  DWORD size;
};

void SubRegisterImageResources(const SubRawResource* table, size_t count);
void SubForgetImageResources(const SubRawResource* table);

struct SubResourceRegistration {
  const SubRawResource* table;
  SubResourceRegistration(const SubRawResource* t, size_t count) : table(t) {
    SubRegisterImageResources(t, count);
  }
  ~SubResourceRegistration() { SubForgetImageResources(table); }
  SubResourceRegistration(const SubResourceRegistration&) = delete;
  SubResourceRegistration& operator=(const SubResourceRegistration&) = delete;
};

#define SUB_RESOURCE_TABLE(table)                                    \
  [[maybe_unused]] static const SubResourceRegistration              \
      subResourceTableRegistered_(table, sizeof(table) / sizeof((table)[0]))

// What the header of a library module tells its loader: the module name,
// the description and the initial size of the local heap, which the loader
// hands to the library's initialisation entry. Exported under the name
// SubModuleHeaderRecord.
struct SubModuleHeader {
  const char* moduleName;
  const char* description;
  WORD heapSize;
};

#define SUB_MODULE_HEADER(name, description, heapSize)                              \
  extern "C" __attribute__((visibility("default"))) const SubModuleHeader          \
      SubModuleHeaderRecord = {name, description, heapSize}
