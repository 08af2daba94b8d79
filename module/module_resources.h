// The resources through which a module describes itself to its host: four
// control descriptions (type 1000, ids 1 to 4) and three texts (type 2000,
// ids 10, 20 and 30), raw blocks of little-endian 16-bit fields and
// NUL-terminated texts. The module's code never reads them.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "winapi.h"

static_assert(std::endian::native == std::endian::little, "the records are little-endian");

#define RT_CONTROL_DESCRIPTION 1000
#define RT_MODULE_TEXT 2000

#define TEXT_NOTICE 10
#define TEXT_DISPLAY_NAME 20
#define TEXT_HELP 30
#define TEXT_NOTICE_BYTES 80
#define TEXT_DISPLAY_NAME_BYTES 16
#define TEXT_HELP_BYTES 480

enum ControlKind {
  CONTROL_SLIDER = 2,
  CONTROL_LIST = 3,
  CONTROL_OPTIONS = 5  // laid out as a list
};

#define CONTROL_LABEL_BYTES 20
#define CONTROL_ITEM_BYTES 16

// The common part of every ControlDescription.
struct ControlDescription {
  WORD kind;
  char label[CONTROL_LABEL_BYTES];
  WORD count;         // items of a list; named positions of a slider
  WORD initialValue;  // a slider value or a 0-based item index
  WORD hostWords[3];  // the host's; the modules define none
};
static_assert(offsetof(ControlDescription, count) == 0x16);
static_assert(offsetof(ControlDescription, initialValue) == 0x18);
static_assert(sizeof(ControlDescription) == 0x20);

// A slider without named positions: 64 bytes.
struct ControlSlider {
  ControlDescription common;
  WORD auxTriple[3];
  BYTE filler[10];
  WORD minimum;
  WORD maximum;
  WORD step;
  BYTE zero[10];
};
static_assert(offsetof(ControlSlider, auxTriple) == 0x20);
static_assert(offsetof(ControlSlider, minimum) == 0x30);
static_assert(offsetof(ControlSlider, step) == 0x34);
static_assert(sizeof(ControlSlider) == 64);

// A list (or option list) of N items of 16 bytes from offset 0x20.
template <int N>
struct ControlList {
  ControlDescription common;
  char items[N][CONTROL_ITEM_BYTES];
};

// ---- Building the records --------------------------------------------------
// Copies a text into a fixed field; the rest of the field stays 0. A text
// that does not leave room for its NUL fails the build.
template <size_t N, size_t M>
constexpr void ControlText(char (&field)[N], const char (&text)[M]) {
  static_assert(M <= N, "the text and its NUL must fit the field");
  for (size_t i = 0; i < M; i++) field[i] = text[i];
}

template <size_t M>
constexpr ControlDescription ControlCommon(WORD kind, const char (&label)[M], WORD count,
                                           WORD initialValue) {
  ControlDescription d{};
  d.kind = kind;
  ControlText(d.label, label);
  d.count = count;
  d.initialValue = initialValue;
  return d;
}

// A slider with the usual auxTriple 0, 100, 5 unless another is given.
template <size_t M>
constexpr ControlSlider ControlMakeSlider(const char (&label)[M], WORD initialValue, WORD minimum,
                                          WORD maximum, WORD step, WORD auxStep = 5) {
  ControlSlider s{};
  s.common = ControlCommon(CONTROL_SLIDER, label, 0, initialValue);
  s.auxTriple[0] = 0;
  s.auxTriple[1] = 100;
  s.auxTriple[2] = auxStep;
  s.minimum = minimum;
  s.maximum = maximum;
  s.step = step;
  return s;
}

// Not constexpr: reaching it while a record is built at compile time
// stops the build.
inline void ControlItemTooLong(void) {}

// A list or option list of N items, each at most 15 characters.
template <int N, size_t M>
constexpr ControlList<N> ControlMakeList(WORD kind, const char (&label)[M], WORD initialValue,
                                         const char* const (&items)[N]) {
  ControlList<N> l{};
  l.common = ControlCommon(kind, label, static_cast<WORD>(N), initialValue);
  for (int i = 0; i < N; i++) {
    size_t k = 0;
    for (; items[i][k] != '\0'; k++) {
      if (k + 1 >= CONTROL_ITEM_BYTES) ControlItemTooLong();
      l.items[i][k] = items[i][k];
    }
  }
  return l;
}

// The nine items of the "Color" list; item 5 is spelt differently in the
// modules that show it.
#define CONTROL_COLOR_ITEMS(fullFade)                                                  \
  {"Smooth", "Course", "Fade In/Out", "Full Smooth", "Full Course", fullFade, "Trails", \
   "Course Trails", "Random"}

// A text resource of a fixed size: the text and zeros after it.
template <size_t N>
struct ModuleText {
  char text[N];
};
template <size_t N, size_t M>
constexpr ModuleText<N> ModuleMakeText(const char (&text)[M]) {
  ModuleText<N> t{};
  ControlText(t.text, text);
  return t;
}

#define CONTROL_RESOURCE(id, record) {RT_CONTROL_DESCRIPTION, id, &(record), sizeof(record)}
#define TEXT_RESOURCE(id, text) {RT_MODULE_TEXT, id, &(text), sizeof(text)}
