// The platform's own pixels for a table of drawing calls: every call of
// fixtures/drawing_cases.txt is drawn white on a black 96 x 96 canvas, on
// the palette device's 8-bit surfaces and on 32-bit ones, and the pixels
// set must be exactly those the platform sets.
//
// The file holds one block per call:
//   case <n> <call> <arguments...>
//   <y>: <x0>-<x1> <x2>-<x3> ...     (inclusive spans of the set pixels)
//   end
// Calls: line w x0 y0 x1 y1 | lineto-chain w n points | ellipse w l t r b |
// rectangle w l t r b | polygon w alternate|winding n points |
// ellipticrgn l t r b | polygonrgn alternate|winding n points |
// combinergn and|or|xor|diff l t r b l2 t2 r2 b2 | polybezier w n points |
// stretch sw phase dw dh y0. A pen width of 0 is a one-pixel pen for the
// lines and curves and no pen (NULL_PEN) for the filled shapes.
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "gdi_test_support.h"

namespace gdi_test {
namespace {

constexpr int kSize = 96;

struct DrawingCase {
  int number = 0;
  std::string line;  // the case's first line, as written
  std::string call;
  std::vector<std::string> words;  // the arguments
  std::vector<bool> expected;      // kSize x kSize, row by row
};

std::vector<DrawingCase> ReadCases() {
  std::ifstream in(GDI_FIXTURES_DIR "/drawing_cases.txt");
  std::vector<DrawingCase> cases;
  std::string line;
  DrawingCase* current = nullptr;
  while (std::getline(in, line)) {
    if (line.rfind("case ", 0) == 0) {
      cases.emplace_back();
      current = &cases.back();
      current->line = line;
      current->expected.assign(kSize * kSize, false);
      std::istringstream words(line.substr(5));
      words >> current->number >> current->call;
      for (std::string w; words >> w;) current->words.push_back(w);
    } else if (line == "end") {
      current = nullptr;
    } else if (current != nullptr && !line.empty()) {
      std::istringstream spans(line);
      int y;
      char colon;
      spans >> y >> colon;
      for (std::string span; spans >> span;) {
        const size_t dash = span.find('-', 1);
        const int x0 = std::stoi(span.substr(0, dash)), x1 = std::stoi(span.substr(dash + 1));
        for (int x = x0; x <= x1; ++x) current->expected[static_cast<size_t>(y * kSize + x)] = true;
      }
    }
  }
  return cases;
}

const std::vector<DrawingCase>& AllCases() {
  static const std::vector<DrawingCase> cases = ReadCases();
  return cases;
}

// The arguments of a case as numbers, from word `from` on (modes as words
// are read by the caller).
std::vector<int> Numbers(const DrawingCase& c, size_t from) {
  std::vector<int> n;
  for (size_t i = from; i < c.words.size(); ++i) n.push_back(std::stoi(c.words[i]));
  return n;
}
std::vector<POINT> Points(const std::vector<int>& n, size_t from) {
  std::vector<POINT> p;
  for (size_t i = from; i + 1 < n.size(); i += 2) p.push_back(POINT{n[i], n[i + 1]});
  return p;
}
int FillMode(const std::string& word) { return word == "winding" ? WINDING : ALTERNATE; }

class PlatformPixels : public Canvas, public ::testing::WithParamInterface<const char*> {
 protected:
  // Draws case c on a fresh black canvas of the given format.
  void Draw(const DrawingCase& c, int bytesPerPixel) {
    Open(kSize, kSize, bytesPerPixel);
    FillIndices(0);
    const COLORREF white = RGB(255, 255, 255);
    HBRUSH brush = CreateSolidBrush(white);
    SelectObject(dc, brush);
    const std::string& call = c.call;
    HPEN pen = nullptr;
    auto usePen = [&](int width, bool zeroIsNone) {
      if (zeroIsNone && width == 0) {
        SelectObject(dc, GetStockObject(NULL_PEN));
        return;
      }
      pen = CreatePen(PS_SOLID, width, white);
      SelectObject(dc, pen);
    };
    if (call == "line" || call == "lineto-chain" || call == "polybezier") {
      const std::vector<int> n = Numbers(c, 0);
      usePen(n[0], false);
      std::vector<POINT> p = call == "line" ? Points(n, 1) : Points(n, 2);
      if (call == "polybezier") {
        PolyBezier(dc, p.data(), static_cast<DWORD>(p.size()));
      } else {
        MoveToEx(dc, p[0].x, p[0].y, nullptr);
        for (size_t i = 1; i < p.size(); ++i) LineTo(dc, p[i].x, p[i].y);
      }
    } else if (call == "ellipse" || call == "rectangle") {
      const std::vector<int> n = Numbers(c, 0);
      usePen(n[0], true);
      if (call == "ellipse")
        Ellipse(dc, n[1], n[2], n[3], n[4]);
      else
        Rectangle(dc, n[1], n[2], n[3], n[4]);
    } else if (call == "polygon") {
      usePen(std::stoi(c.words[0]), true);
      SetPolyFillMode(dc, FillMode(c.words[1]));
      const std::vector<POINT> p = Points(Numbers(c, 3), 0);
      Polygon(dc, p.data(), static_cast<int>(p.size()));
    } else if (call == "ellipticrgn" || call == "polygonrgn" || call == "combinergn") {
      HRGN region = nullptr;
      if (call == "ellipticrgn") {
        const std::vector<int> n = Numbers(c, 0);
        region = CreateEllipticRgn(n[0], n[1], n[2], n[3]);
      } else if (call == "polygonrgn") {
        const std::vector<POINT> p = Points(Numbers(c, 2), 0);
        region = CreatePolygonRgn(p.data(), static_cast<int>(p.size()), FillMode(c.words[0]));
      } else {
        const std::vector<int> n = Numbers(c, 1);
        const std::map<std::string, int> modes = {{"and", RGN_AND}, {"or", RGN_OR}, {"xor", RGN_XOR}, {"diff", RGN_DIFF}};
        region = CreateEllipticRgn(n[0], n[1], n[2], n[3]);
        HRGN rect = CreateRectRgn(n[4], n[5], n[6], n[7]);
        CombineRgn(region, region, rect, modes.at(c.words[0]));
        DeleteObject(rect);
      }
      SelectClipRgn(dc, region);
      DeleteObject(region);
      // A white canvas copied through the clip.
      HDC memory = CreateCompatibleDC(dc);
      HBITMAP bitmap = CreateCompatibleBitmap(dc, kSize, kSize);
      HGDIOBJ old = SelectObject(memory, bitmap);
      PatBlt(memory, 0, 0, kSize, kSize, WHITENESS);
      BitBlt(dc, 0, 0, kSize, kSize, memory, 0, 0, SRCCOPY);
      SelectObject(memory, old);
      DeleteObject(bitmap);
      DeleteDC(memory);
      SelectClipRgn(dc, nullptr);
    } else if (call == "stretch") {
      const std::vector<int> n = Numbers(c, 0);
      const int sw = n[0], phase = n[1];
      Dib row(sw, 1, [&](int x, int) { return static_cast<uint8_t>((x + phase) % 2); });
      row.info.header.biClrUsed = 2;
      row.info.quads[0] = RGBQUAD{0, 0, 0, 0};
      row.info.quads[1] = RGBQUAD{255, 255, 255, 0};
      StretchDIBits(dc, 0, n[4], n[2], n[3], 0, 0, sw, 1, row.bits.data(), row.Info(), DIB_RGB_COLORS, SRCCOPY);
    } else {
      FAIL() << "unknown call in " << c.line;
    }
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    if (pen != nullptr) DeleteObject(pen);
    DeleteObject(brush);
  }

  // The set pixels of the canvas; anything but black or white is a fault.
  std::vector<bool> Mask() {
    const uint32_t white = surface->bytesPerPixel == 1 ? 255u : 0xFFFFFFu;
    std::vector<bool> mask(kSize * kSize);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const uint32_t v = At(x, y);
        EXPECT_TRUE(v == 0 || v == white) << "pixel (" << x << ", " << y << ") is " << v;
        mask[static_cast<size_t>(y * kSize + x)] = v == white;
      }
    return mask;
  }
};

// The rows where the two masks differ and their neighbours, side by side:
// '#' set in both, 'e' set only by the platform, 'a' only by us.
std::string DrawDifference(const std::vector<bool>& expected, const std::vector<bool>& actual) {
  std::ostringstream out;
  out << "rows that differ ('#' both, 'e' platform only, 'a' ours only):\n";
  int lastShown = -2;
  for (int y = 0; y < kSize; ++y) {
    bool near = false;
    for (int k = std::max(0, y - 1); k <= std::min(kSize - 1, y + 1) && !near; ++k)
      for (int x = 0; x < kSize && !near; ++x)
        near = expected[static_cast<size_t>(k * kSize + x)] != actual[static_cast<size_t>(k * kSize + x)];
    if (!near) continue;
    if (y != lastShown + 1) out << "    ...\n";
    lastShown = y;
    char label[8];
    std::snprintf(label, sizeof label, "%3d ", y);
    out << label;
    for (int x = 0; x < kSize; ++x) {
      const bool e = expected[static_cast<size_t>(y * kSize + x)], a = actual[static_cast<size_t>(y * kSize + x)];
      out << (e && a ? '#' : e ? 'e' : a ? 'a' : '.');
    }
    out << '\n';
  }
  return out.str();
}

// Two narrow, tall ellipses whose walk along the curve ends before their
// first and last rows: the table's pixels on those rows lie outside the
// figure's box, left there from memory the recording never set, so they
// follow no rule. These two are compared within their box.
struct BoxOnly {
  int number;
  int left, top, right, bottom;
};
constexpr BoxOnly kBoxOnly[] = {{177, 16, 51, 21, 87}, {187, 53, 37, 56, 71}};

// The mask of case c that a drawing must match.
std::vector<bool> Comparable(const DrawingCase& c, std::vector<bool> mask) {
  for (const BoxOnly& b : kBoxOnly) {
    if (b.number != c.number) continue;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        if (!Inside(x, y, b.left, b.top, b.right, b.bottom)) mask[static_cast<size_t>(y * kSize + x)] = false;
  }
  return mask;
}

TEST_P(PlatformPixels, EveryCaseSetsThePlatformsPixels) {
  const std::string call = GetParam();
  int total = 0, identical = 0;
  for (const DrawingCase& c : AllCases()) {
    if (c.call != call) continue;
    ++total;
    bool same = true;
    const std::vector<bool> expected = Comparable(c, c.expected);
    for (int bytes : {1, 4}) {
      Draw(c, bytes);
      const std::vector<bool> actual = Comparable(c, Mask());
      if (actual == expected) continue;
      same = false;
      ADD_FAILURE() << c.line << " on a " << 8 * bytes << "-bit surface\n" << DrawDifference(expected, actual);
      break;
    }
    identical += same;
  }
  EXPECT_GT(total, 0) << "no case of " << call << " in the table";
  std::printf("%s: %d of %d identical\n", call.c_str(), identical, total);
}

INSTANTIATE_TEST_SUITE_P(Calls, PlatformPixels,
                         ::testing::Values("line", "lineto-chain", "ellipse", "rectangle", "polygon",
                                           "ellipticrgn", "polygonrgn", "combinergn", "polybezier",
                                           "stretch"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                           return name;
                         });

TEST(PlatformPixelsTable, HoldsEveryCall) {
  // A table that failed to read would make every comparison vacuous.
  EXPECT_EQ(AllCases().size(), 377u);
}

}  // namespace
}  // namespace gdi_test
