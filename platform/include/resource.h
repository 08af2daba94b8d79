// Resources compiled into a program or a module: string tables.
// A resource file of a deliverable lists its strings in a table and
// registers it with SUB_STRING_TABLE; LoadString then finds them through the
// instance handle of the program or module that holds the table.
#pragma once

#include "win_types.h"

// C names, as the platform gives its programming interface.
extern "C" {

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

// ---- Dialog templates and icons ---------------------------------------------
// A dialog template in dialog units, as a resource compiler would describe
// it: the dialog's caption, font, place, size and style, then its controls
// in the order of the template (which is also the tab order). A control's
// class is one of the platform's control class names ("BUTTON", "EDIT",
// "STATIC", "SCROLLBAR", "COMBOBOX").
struct SubDialogItem {
  LPCSTR className;
  LPCSTR text;
  int id;
  int x, y, cx, cy;
  DWORD style;
};

struct SubDialogTemplate {
  UINT id;
  LPCSTR caption;
  LPCSTR fontName;
  int pointSize;
  int x, y, cx, cy;
  DWORD style;
  const SubDialogItem* items;
  size_t itemCount;
};

// An icon as rows of characters, one a pixel; legend[k] is drawn in
// colours[k], and a character not in the legend is transparent.
struct SubIconResource {
  UINT id;
  int width, height;
  const char* const* rows;
  LPCSTR legend;
  const COLORREF* colours;
};

// Registers a template or an icon under the instance of the program or
// module whose image holds it, as the string tables are. A later
// registration of an id replaces the earlier one. The template's texts and
// items must stay valid while the image is loaded.
void SubRegisterDialogTemplate(const SubDialogTemplate* dialogTemplate);
void SubRegisterIcon(const SubIconResource* icon);
// The template or icon of an instance (NULL: the program), NULL when it
// has none.
const SubDialogTemplate* SubFindDialogTemplate(HINSTANCE instance, UINT id);
const SubIconResource* SubFindIcon(HINSTANCE instance, UINT id);

}  // extern "C"
