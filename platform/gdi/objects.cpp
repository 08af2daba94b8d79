// GDI objects: stock objects, brushes, pens, selection and deletion.
#include <cstdio>

#include "diagnostics.h"
#include "gdi_internal.h"
#include "substitute.h"

namespace sub::gdi {
namespace {

constexpr int kStockCount = DEFAULT_PALETTE + 1;

std::unique_ptr<Object> MakeStock(int index) {
  auto brush = [](COLORREF color, bool hollow) {
    auto b = std::make_unique<Brush>();
    b->color = color;
    b->hollow = hollow;
    return b;
  };
  auto pen = [](int style, COLORREF color) {
    auto p = std::make_unique<Pen>();
    p->style = style;
    p->color = color;
    return p;
  };
  switch (index) {
    case WHITE_BRUSH: return brush(RGB(255, 255, 255), false);
    case LTGRAY_BRUSH: return brush(RGB(192, 192, 192), false);
    case GRAY_BRUSH: return brush(RGB(128, 128, 128), false);
    case DKGRAY_BRUSH: return brush(RGB(64, 64, 64), false);
    case BLACK_BRUSH: return brush(RGB(0, 0, 0), false);
    case NULL_BRUSH: return brush(0, true);
    case WHITE_PEN: return pen(PS_SOLID, RGB(255, 255, 255));
    case BLACK_PEN: return pen(PS_SOLID, RGB(0, 0, 0));
    case NULL_PEN: return pen(PS_NULL, 0);
    case DEFAULT_PALETTE: {
      // The 20 static colours, always in place on the hardware.
      auto p = std::make_unique<Palette>();
      PALETTEENTRY hw[256];
      SubGetHardwarePalette(hw);
      for (int i = 0; i < 20; ++i) {
        const int slot = i < 10 ? i : 236 + i;
        p->entries.push_back(hw[slot]);
        p->hardware.push_back(static_cast<uint8_t>(slot));
      }
      p->mapped = true;
      return p;
    }
    default: return nullptr;
  }
}

HandleKind StockKind(int index) {
  if (index <= NULL_BRUSH) return HandleKind::Brush;
  if (index <= NULL_PEN) return HandleKind::Pen;
  return HandleKind::Palette;
}

// Moves one selection of a context from one object to another.
void Reselect(HGDIOBJ from, HGDIOBJ to) {
  if (from == to) return;
  if (GdiObject* o = GdiObjectGet(from)) --o->selections;
  if (GdiObject* o = GdiObjectGet(to)) ++o->selections;
}

}  // namespace

GdiObject* GdiObjectGet(HGDIOBJ object) {
  HandleKind kind;
  Object* o = HandleObject(object, &kind);
  switch (kind) {
    case HandleKind::Brush:
    case HandleKind::Pen:
    case HandleKind::Palette:
    case HandleKind::Bitmap:
    case HandleKind::Region:
      return static_cast<GdiObject*>(o);
    default:
      return nullptr;
  }
}

void SetPen(DeviceContext& dc, HPEN pen) {
  dc.pen = pen;
  dc.penObject = HandleGet<Pen>(pen);
}

HGDIOBJ StockObject(int index) {
  static HGDIOBJ stock[kStockCount] = {};
  if (index < 0 || index >= kStockCount) return nullptr;
  if (stock[index] == nullptr) {
    std::unique_ptr<Object> object = MakeStock(index);
    if (object == nullptr) return nullptr;
    object->stock = true;
    stock[index] = HandleCreate(StockKind(index), std::move(object));
  }
  return stock[index];
}

void SelectDefaults(DeviceContext& dc) {
  Reselect(dc.brush, StockObject(WHITE_BRUSH));
  Reselect(dc.pen, StockObject(BLACK_PEN));
  Reselect(dc.palette, StockObject(DEFAULT_PALETTE));
  dc.brush = static_cast<HBRUSH>(StockObject(WHITE_BRUSH));
  SetPen(dc, static_cast<HPEN>(StockObject(BLACK_PEN)));
  dc.palette = static_cast<HPALETTE>(StockObject(DEFAULT_PALETTE));
  dc.paletteBackground = false;
  dc.stretchMode = BLACKONWHITE;
  dc.polyFillMode = ALTERNATE;
  dc.position = POINT{0, 0};
  dc.clip = nullptr;
}

void ReleaseSelections(DeviceContext& dc) {
  Reselect(dc.brush, nullptr);
  Reselect(dc.pen, nullptr);
  Reselect(dc.palette, nullptr);
  dc.brush = nullptr;
  SetPen(dc, nullptr);
  dc.palette = nullptr;
}

}  // namespace sub::gdi

using namespace sub;
using namespace sub::gdi;

HGDIOBJ GetStockObject(int object) {
  // 9 to 14 are fonts and other objects the savers never ask for.
  if (object > NULL_PEN && object != DEFAULT_PALETTE) return nullptr;
  return StockObject(object);
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
  DeviceContext* dc = DcGet(hdc);
  if (dc == nullptr) return nullptr;
  HGDIOBJ previous = nullptr;
  switch (HandleKindOf(object)) {
    case HandleKind::Brush:
      previous = dc->brush;
      dc->brush = static_cast<HBRUSH>(object);
      break;
    case HandleKind::Pen:
      previous = dc->pen;
      SetPen(*dc, static_cast<HPEN>(object));
      break;
    case HandleKind::Bitmap:
      return SelectBitmap(*dc, static_cast<HBITMAP>(object));
    case HandleKind::Region:
      // The platform makes a selected region the clip region; here
      // clipping goes through SelectClipRgn only.
      TraceUnsupported("SelectObject", "a region (SelectClipRgn sets the clip region)");
      return nullptr;
    default:
      // Palettes go through SelectPalette; anything else is no object.
      return nullptr;
  }
  Reselect(previous, object);
  return previous;
}

BOOL DeleteObject(HGDIOBJ object) {
  GdiObject* o = GdiObjectGet(object);
  if (o == nullptr) return FALSE;
  if (o->stock) return TRUE;
  // Deleting what a context still holds would leave it pointing at nothing;
  // refusing it makes the object show as a leak instead.
  if (o->selections > 0) return FALSE;
  if (HandleKindOf(object) == HandleKind::Palette)
    ReleasePaletteSlots(static_cast<HPALETTE>(object), *static_cast<Palette*>(o));
  return HandleDestroy(object) ? TRUE : FALSE;
}

BOOL UnrealizeObject(HGDIOBJ object) {
  GdiObject* o = GdiObjectGet(object);
  if (o == nullptr) return FALSE;
  // A palette is mapped anew at its next realisation; for a brush there is
  // nothing to reset (brush origins are not modelled).
  if (HandleKindOf(object) == HandleKind::Palette && !o->stock)
    ReleasePaletteSlots(static_cast<HPALETTE>(object), *static_cast<Palette*>(o));
  return TRUE;
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto b = std::make_unique<Brush>();
  b->color = color;
  return static_cast<HBRUSH>(HandleCreate(HandleKind::Brush, std::move(b)));
}

HPEN CreatePen(int style, int width, COLORREF color) {
  if (style < PS_SOLID || style > PS_INSIDEFRAME) {
    char detail[32];
    std::snprintf(detail, sizeof detail, "pen style %d", style);
    TraceUnsupported("CreatePen", detail);
    return nullptr;
  }
  // Only PS_NULL changes how a pen draws: the dashed and dotted styles and
  // PS_INSIDEFRAME draw as PS_SOLID does.
  if (style != PS_SOLID && style != PS_NULL) {
    char detail[64];
    std::snprintf(detail, sizeof detail, "pen style %d (drawn as PS_SOLID)", style);
    TraceUnsupported("CreatePen", detail);
  }
  auto p = std::make_unique<Pen>();
  p->style = style;
  p->width = width;
  p->color = color;
  return static_cast<HPEN>(HandleCreate(HandleKind::Pen, std::move(p)));
}

int SubLiveGdiObjects(void) {
  return HandleCount(HandleKind::Pen) + HandleCount(HandleKind::Brush) +
         HandleCount(HandleKind::Palette) + HandleCount(HandleKind::Bitmap) +
         HandleCount(HandleKind::Region) + HandleCount(HandleKind::MemoryDc);
}
