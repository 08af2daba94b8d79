// The 21 formulas on a small fixture with known profiles and a known wave
// table: whole rows of 8 pixels, the alternation flag, the distortion that
// some formulas ignore, and the reads the formulas make at the edges.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "effects/pattern/pattern.h"
#include "palette/palette.h"

namespace {

// Width 8, height 6: lastColumn 7, lastRow 5. Each profile block has one
// entry more than the engine fills, which stays 0, and not one more, so a
// read past it shows under AddressSanitizer.
const std::vector<int16_t> kRowUnsigned = {1200, 3400, 5600, 7800, 10000, 12200, 0};
const std::vector<int16_t> kColumnUnsigned = {300, 1700, 2900, 4100, 6500, 8800, 11000, 14300, 0};
// Types 3 to 8 have signed profiles.
const std::vector<int16_t> kRowSigned = {-1200, 3400, -5600, 7800, -10000, 12200, 0};
const std::vector<int16_t> kColumnSigned = {300, -1700, 2900, -4100, 6500, -8800, 11000, -14300, 0};

using Row = std::array<int, 8>;

class PatternFormula : public ::testing::Test {
 protected:
  void SetUp() override {
    savedTable = waveTable;
    for (int k = 0; k < PAL_WAVE_LENGTH; k++) table[k] = (int16_t)((k * 2719) % 16001 - 8000);
    waveTable = table;
    Configure(0, 8, 6);
  }
  void TearDown() override {
    waveTable = savedTable;
    patternEngine = PatternEngine{};
  }

  // The fixture's picture parameters; the profiles of the type's kind.
  void Configure(int type, int width, int height) {
    patternEngine = PatternEngine{};
    patternEngine.lastColumn = (int16_t)(width - 1);
    patternEngine.lastRow = (int16_t)(height - 1);
    patternEngine.patternType = (int16_t)type;
    patternEngine.waveCount = 2;
    patternEngine.shift = 6;
    patternEngine.bandLength = 2500;
    patternEngine.bandDivisor = 3;
    patternEngine.gridFactorX = 0.5f;
    patternEngine.gridFactorY = 0.75f;
    patternEngine.columnFrequency[0] = 1.25f;
    patternEngine.columnFrequency[1] = 2.0f;
    patternEngine.rowFrequency[0] = 0.5f;
    patternEngine.rowFrequency[1] = 4.0f;
    const bool signedProfiles = type >= 3 && type <= 8;
    row = signedProfiles ? kRowSigned : kRowUnsigned;
    column = signedProfiles ? kColumnSigned : kColumnUnsigned;
    pixels.assign((size_t)width + 1, 0xEE);
    patternEngine.rowProfile = row.data();
    patternEngine.columnProfile = column.data();
    patternEngine.rowPixels = pixels.data();
  }

  Row Compute(int32_t y) {
    PatternComputeRow(y);
    Row out{};
    for (int x = 0; x < 8; x++) out[x] = pixels[x];
    return out;
  }

  int16_t table[PAL_WAVE_LENGTH] = {};
  int16_t* savedTable = nullptr;
  std::vector<int16_t> row, column;
  std::vector<uint8_t> pixels;
};

struct FormulaCase {
  int type;
  Row odd;   // row 3: the rightmost pixel takes the set variant
  Row even;  // row 2: the rightmost pixel takes the clear variant
};

// Worked out by hand from the formula table (columns 0..7). The two rows
// show the alternation of types 10 and 15 to 20: the rightmost pixel takes
// the set variant on an odd row, the clear one on an even row, and the
// variants then take turns.
const FormulaCase kFormulaCases[] = {
    {0, {126, 148, 167, 185, 223, 24, 58, 110}, {92, 114, 132, 151, 189, 225, 24, 75}},
    {1, {110, 58, 167, 185, 151, 225, 148, 110}, {126, 148, 225, 189, 189, 167, 58, 92}},
    {2, {6, 8, 8, 6, 3, 19, 13, 5}, {12, 14, 12, 11, 10, 6, 19, 10}},
    {3, {126, 95, 167, 57, 223, 15, 58, 101}, {82, 114, 42, 151, 14, 225, 84, 75}},
    {4, {101, 114, 167, 14, 151, 15, 95, 75}, {126, 95, 15, 14, 14, 167, 58, 82}},
    {5, {6, 15, 8, 18, 3, 15, 13, 1}, {2, 14, 2, 11, 15, 6, 4, 10}},
    {6, {12, 12, 205, 183, 141, 120, 98, 77}, {165, 165, 122, 106, 106, 127, 106, 127}},
    {7, {82, 114, 225, 183, 57, 167, 84, 82}, {165, 165, 225, 57, 223, 42, 58, 82}},
    {8, {12, 12, 154, 14, 141, 120, 84, 82}, {101, 58, 122, 15, 182, 127, 58, 127}},
    {9, {110, 148, 225, 151, 185, 24, 114, 75}, {126, 24, 132, 223, 223, 132, 24, 126}},
    {10, {75, 148, 225, 185, 151, 24, 114, 110}, {92, 58, 132, 223, 189, 167, 24, 126}},
    {11, {54, 0, 161, 185, 151, 0, 32, 88}, {88, 32, 0, 151, 185, 161, 0, 54}},
    {12, {132, 151, 168, 198, 230, 28, 60, 122}, {101, 119, 135, 166, 198, 232, 28, 89}},
    {13, {218, 203, 196, 187, 187, 196, 203, 218}, {218, 203, 196, 187, 187, 196, 203, 218}},
    {14, {167, 24, 58, 126, 185, 58, 126, 185}, {132, 151, 24, 92, 114, 189, 92, 114}},
    {15, {110, 58, 225, 185, 185, 225, 24, 110}, {126, 24, 225, 223, 189, 167, 58, 92}},
    {16, {125, 122, 103, 80, 82, 37, 61, 16}, {40, 125, 18, 103, 23, 82, 44, 61}},
    {17, {2, 148, 3, 185, 0, 24, 1, 110}, {92, 1, 132, 0, 189, 3, 24, 2}},
    {18, {151, 74, 215, 92, 68, 129, 228, 172}, {46, 117, 66, 211, 94, 99, 129, 18}},
    {19, {82, 158, 0, 197, 159, 35, 123, 121}, {100, 63, 142, 0, 197, 172, 35, 136}},
    {20, {125, 122, 103, 80, 82, 37, 61, 16}, {40, 125, 18, 103, 23, 82, 44, 61}},
};

TEST_F(PatternFormula, EveryTypeGivesItsValuesOnBothRowParities) {
  for (const FormulaCase& c : kFormulaCases) {
    Configure(c.type, 8, 6);
    EXPECT_EQ(Compute(3), c.odd) << "type " << c.type << ", row 3";
    Configure(c.type, 8, 6);
    EXPECT_EQ(Compute(2), c.even) << "type " << c.type << ", row 2";
    EXPECT_EQ(pixels[8], 0xEE) << "type " << c.type << " wrote past the row";
  }
}

// Type 18 writes the shift of each pixel's variant, and the last one stays.
TEST_F(PatternFormula, Type18LeavesTheShiftOfTheLastPixel) {
  Configure(18, 8, 6);
  Compute(3);  // column 0 of row 3 takes the clear variant: shift 5
  EXPECT_EQ(patternEngine.shift, 5);
  Configure(18, 8, 6);
  Compute(2);  // column 0 of row 2 takes the set variant: shift 7
  EXPECT_EQ(patternEngine.shift, 7);
}

// Mode 3 with divisor 1 on this fixture moves row 3 to rows 0 and 3 and
// its columns to 0, 5, 4, 3, 0, 1, 4, 7. Types 9, 20 (clear variant) and
// the q of 2, 5 and 17 follow the undistorted pixel.
TEST_F(PatternFormula, DistortedPicturesKeepTheUndistortedTermsWhereTheTableSaysSo) {
  const FormulaCase kDistorted[] = {
      {0, {23, 24, 120, 185, 23, 148, 120, 110}, {}},
      {2, {3, 19, 0, 6, 3, 8, 0, 5}, {}},
      {5, {14, 15, 2, 18, 14, 15, 2, 1}, {}},
      {9, {7, 24, 19, 151, 7, 148, 19, 75}, {}},
      {17, {2, 24, 0, 185, 2, 148, 0, 110}, {}},
      {20, {125, 37, 103, 80, 82, 122, 61, 16}, {}},
  };
  for (const FormulaCase& c : kDistorted) {
    Configure(c.type, 8, 6);
    patternEngine.distortOn = 1;
    patternEngine.distortMode = PATTERN_DISTORT_RADIAL_SCALE;
    patternEngine.distortDivisor = 1.0f;
    EXPECT_EQ(Compute(3), c.odd) << "type " << c.type;
  }
}

// On an area more than one pixel taller than wide, type 19's set variant
// reads the column profile at rows past its block; those read 0, like the
// block's last entry.
TEST_F(PatternFormula, Type19PastTheColumnProfileReadsZero) {
  Configure(19, 4, 8);  // lastColumn 3: the column block holds entries 0..4
  std::vector<int16_t> tallRow = {100, 900, 1700, 2500, 3300, 4100, 4900, 5700, 0};
  std::vector<int16_t> narrowColumn = {200, 1000, 3000, 7000, 0};
  patternEngine.rowProfile = tallRow.data();
  patternEngine.columnProfile = narrowColumn.data();
  PatternComputeRow(7);  // odd: column 3 takes the set variant, reading row 7's column entry
  const int s = 6;
  const int c = 7000, r = 5700, cm = 200, rm = 100;
  const int expected = ((c + r) >> s) + (((cm + rm) >> s) & 7) + (((0 + rm) >> s) & 7);
  EXPECT_EQ(pixels[3], expected % 235);
  PatternComputeRow(5);  // column 3 again set: row 5 lies past the 5 entries too
  const int rm5 = 1700;   // row 7 - 5
  EXPECT_EQ(pixels[3], (((c + 4100) >> s) + (((cm + rm5) >> s) & 7) + ((rm5 >> s) & 7)) % 235);
}

// A single-wave picture has no frequencies of its own for wave 1; types 16
// and 20 then sample wave 0 in both variants, whatever wave 1 holds.
TEST_F(PatternFormula, SingleWaveTypes16And20SampleWave0InBothVariants) {
  for (int type : {16, 20}) {
    Configure(type, 8, 6);
    patternEngine.columnFrequency[1] = patternEngine.columnFrequency[0];
    patternEngine.rowFrequency[1] = patternEngine.rowFrequency[0];
    Row twoEqualWaves = Compute(3);
    Configure(type, 8, 6);
    patternEngine.waveCount = 1;
    patternEngine.columnFrequency[1] = 0.0f;  // never drawn
    patternEngine.rowFrequency[1] = 0.0f;
    EXPECT_EQ(Compute(3), twoEqualWaves) << "type " << type;
  }
}

// The profile indices of type 14 wrap by lastColumn and lastRow: with m 0
// the last column reads column 0.
TEST_F(PatternFormula, Type14WrapsTheLastColumnToColumn0) {
  Configure(14, 8, 6);
  std::vector<int16_t> flatRow(7, 0);
  std::vector<int16_t> lowColumn = {300, 700, 1100, 1500, 1900, 2300, 2700, 3100, 0};
  patternEngine.rowProfile = flatRow.data();
  patternEngine.columnProfile = lowColumn.data();
  Compute(1);  // R + C below 2^12: m = 0
  EXPECT_EQ(pixels[7], 300 >> 6);
  EXPECT_EQ(pixels[3], 1500 >> 6);
  EXPECT_EQ(pixels[0], 300 >> 6);
}

// Mode 3 at the centre gives (0, 0), as does any mode whose factor is 0; the
// sine modes keep every pixel of the screen inside it.
TEST(PatternDistortion, CentreAndRange) {
  std::vector<int16_t> row(22, 0), column(34, 0);
  for (int i = 0; i < 21; i++) row[i] = (int16_t)(i * 791 % 16384);
  for (int i = 0; i < 33; i++) column[i] = (int16_t)(i * 503 % 16384);
  patternEngine = PatternEngine{};
  patternEngine.lastColumn = 32;
  patternEngine.lastRow = 20;
  patternEngine.rowProfile = row.data();
  patternEngine.columnProfile = column.data();

  patternEngine.distortDivisor = 50000.0f;
  int32_t x = 16, y = 10;
  PatternDistort(&x, &y, PATTERN_DISTORT_RADIAL_SCALE);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);

  struct ScaleCase {
    int32_t x, y, newX, newY;
  };
  // Divisor 2: a = (dx^2 + dy^2) / 2, then wrapped to 33 x 21.
  patternEngine.distortDivisor = 2.0f;
  for (const ScaleCase& c : {ScaleCase{17, 10, 8, 5}, ScaleCase{18, 12, 6, 6},
                             ScaleCase{0, 0, 0, 0}, ScaleCase{32, 20, 20, 11}}) {
    x = c.x;
    y = c.y;
    PatternDistort(&x, &y, PATTERN_DISTORT_RADIAL_SCALE);
    EXPECT_EQ(x, c.newX) << c.x << "," << c.y;
    EXPECT_EQ(y, c.newY) << c.x << "," << c.y;
  }

  for (int mode = 0; mode < 3; mode++) {
    for (float divisor : {1000.0f, 4000.0f, 50000.0f, 1050000.0f}) {
      patternEngine.distortDivisor = divisor;
      for (int32_t py = 0; py <= 20; py++) {
        for (int32_t px = 0; px <= 32; px++) {
          x = px;
          y = py;
          PatternDistort(&x, &y, mode);
          ASSERT_TRUE(x >= 0 && x <= 32 && y >= 0 && y <= 20)
              << "mode " << mode << " divisor " << divisor << " pixel " << px << "," << py
              << " -> " << x << "," << y;
        }
      }
    }
  }
  patternEngine = PatternEngine{};
}

}  // namespace
