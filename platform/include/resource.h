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
