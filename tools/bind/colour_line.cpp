// SPDX-License-Identifier: MIT
#include "bind/colour_line.h"

#include <algorithm>
#include <string>

namespace quire {

namespace {

constexpr char32_t kEsc = 0x1B;

// PC colour numbers in the ANSI colour order.
constexpr uint8_t kPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The 16 PC colours as a colour screen shows them.
constexpr int kPcRgb[16][3] = {
    {0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
    {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
    {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
    {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255},
};

constexpr const char* kOnlyColour =
    "only colour sequences (ESC [ ... m) may stand in a line";

}  // namespace

// Takes the entry with the smallest squared distance; on a tie the lower number wins, since only a
// smaller distance replaces the best. For (95, 0, 0) black is 9025 away and colour 4 is 5625 away,
// so the result is 4.
uint8_t NearestPcColour(int r, int g, int b) {
  int best = 0;
  long bestDistance = -1;
  for (int k = 0; k < 16; ++k) {
    long dr = r - kPcRgb[k][0], dg = g - kPcRgb[k][1], db = b - kPcRgb[k][2];
    long d = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || d < bestDistance) best = k, bestDistance = d;
  }
  return static_cast<uint8_t>(best);
}

// Expects 0 to 255, which the caller checks. The first 16 are the PC colours in ANSI order, then
// comes a cube of 6 by 6 by 6 colours, then 24 greys.
uint8_t PcColourFor256(int n) {
  if (n < 8) return kPc[n];
  if (n < 16) return static_cast<uint8_t>(kPc[n - 8] | 8);
  if (n < 232) {
    static constexpr int kLevel[6] = {0, 95, 135, 175, 215, 255};
    n -= 16;
    // The index is read as three base-6 digits. For 196, n is now 180, the digits are 5, 0, 0 and
    // the colour is (255, 0, 0), which is nearer to 4 than to the bright 12.
    return NearestPcColour(kLevel[n / 36], kLevel[n / 6 % 6], kLevel[n % 6]);
  }
  // Runs from 8 to 238 in steps of 10. 244 gives 128, which is 42 from colour 7 and 43 from colour
  // 8 in each channel, so 7 is taken.
  int grey = 8 + 10 * (n - 232);
  return NearestPcColour(grey, grey, grey);
}

bool IsColourLine(const std::vector<SourceChar>& chars) {
  for (const SourceChar& c : chars)
    if (c.code == kEsc) return true;
  return false;
}

// Reads chars[from..] into cells, each with its source column. On failure it returns false, and
// `*line` may hold the cells read so far.
bool ReadColourLine(const std::vector<SourceChar>& chars, size_t from,
                    int number, bool tabStops, Typography* typography,
                    SourceDiagnostics* diag, BookLine* line) {
  *line = BookLine();
  line->sourceLine = number;
  line->isCells = true;
  line->normalCells = true;
  int fg = 7, bg = 0;
  bool bold = false, faint = false, underline = false, reverse = false;
  // The order matters. Faint works on the colour after bold, turning 7 or 15 into 8 and taking the
  // bright bit from the others. Underline then shows as brightness, and reverse swaps last so that
  // it moves the finished foreground: bold, reversed red is 12 on 0 and becomes C0h.
  auto attribute = [&] {
    int f = bold ? fg | 8 : fg;
    if (faint) f = (f == 7 || f == 15) ? 8 : f & 7;
    if (underline) f |= 8;
    int b = bg;
    if (reverse) std::swap(f, b);
    return static_cast<uint8_t>(b << 4 | f);
  };
  auto fail = [&](int column, const std::string& message) {
    diag->Error(number, column, message);
    return false;
  };
  for (size_t i = from; i < chars.size();) {
    const SourceChar& c = chars[i];
    if (c.code == kEsc) {
      size_t k = i + 1;
      if (k >= chars.size() || chars[k].code != '[')
        return fail(c.column, kOnlyColour);
      std::vector<int> params{0};
      for (++k; k < chars.size(); ++k) {
        char32_t d = chars[k].code;
        if (d == ';') {
          params.push_back(0);
        } else if (d >= '0' && d <= '9') {
          // Capped against overflow. 1000 is above 255 and is no known parameter, so it is refused
          // wherever it stands.
          params.back() = std::min(params.back() * 10 + int(d - '0'), 1000);
        } else {
          break;
        }
      }
      if (k >= chars.size())
        return fail(c.column, "colour sequence without its final \"m\"");
      // Erase to the end of the line: tools write it after a colour change
      // so that a background reaches the edge; a book's line has none.
      if (chars[k].code == 'K' && params.size() == 1 && params[0] == 0) {
        i = k + 1;
        continue;
      }
      if (chars[k].code != 'm') return fail(c.column, kOnlyColour);
      // Counted by index because 38 and 48 use up the parameters after them. In "38;5;196;1" the
      // colour takes three, and the loop goes on with the 1 as bold.
      for (size_t j = 0; j < params.size(); ++j) {
        int p = params[j];
        if (p == 38 || p == 48) {
          // 5;N or 2;R;G;B
          int colour = -1;
          if (j + 2 < params.size() && params[j + 1] == 5 &&
              params[j + 2] <= 255) {
            colour = PcColourFor256(params[j + 2]);
            j += 2;
          } else if (j + 4 < params.size() && params[j + 1] == 2 &&
                     params[j + 2] <= 255 && params[j + 3] <= 255 &&
                     params[j + 4] <= 255) {
            colour =
                NearestPcColour(params[j + 2], params[j + 3], params[j + 4]);
            j += 4;
          }
          // Still -1 when the form is unknown, a value is above 255 or the sequence ends too
          // early, as in "38;5".
          if (colour < 0)
            return fail(c.column, "colour sequence parameter " +
                                      std::to_string(p) +
                                      " takes 5;N (N up to 255) or 2;R;G;B");
          // A bright foreground stays bright; bold adds no more.
          if (p == 38)
            fg = colour;
          else
            bg = colour;
        } else if (p == 0) {
          fg = 7, bg = 0, bold = faint = underline = reverse = false;
        } else if (p == 1) {
          bold = true;
        } else if (p == 2) {
          faint = true;
        } else if (p == 4) {
          underline = true;
        } else if (p == 7) {
          reverse = true;
        } else if (p == 22) {
          bold = faint = false;
        } else if (p == 24) {
          underline = false;
        } else if (p == 27) {
          reverse = false;
        } else if (p >= 23 && p <= 26) {
          // not italic, not blinking, reserved: nothing a PC cell shows
        } else if (p == 39) {
          fg = 7;
        } else if (p == 49) {
          bg = 0;
        } else if (p >= 30 && p <= 37) {
          fg = kPc[p - 30];
        } else if (p >= 90 && p <= 97) {
          fg = kPc[p - 90] | 8;
        } else if (p >= 40 && p <= 47) {
          bg = kPc[p - 40];
        } else if (p >= 100 && p <= 107) {
          bg = kPc[p - 100] | 8;
        } else {
          return fail(c.column,
                      "colour sequence parameter " + std::to_string(p) +
                          " is not one of 0, 1, 2, 4, 7, 22-27, 30-39, "
                          "40-49, 90-97, 100-107");
        }
        // Any parameter but 0 clears this, even one that changes nothing, such as 23.
        if (p != 0) line->normalCells = false;
      }
      i = k + 1;
      continue;
    }
    std::string bytes;
    if (c.code == '\t') {
      // With tab stops the blanks reach the next multiple of 8, counted in cells already stored:
      // after 3 cells a tab gives 5, after 8 it gives 8.
      size_t blanks = tabStops ? 8 - line->cells.size() % 8 : 8;
      bytes.assign(blanks, ' ');
    } else if (c.code == '\r') {
      return fail(c.column, "a carriage return inside a line");
    } else if (!typography->Append(c, number, &bytes)) {
      return false;
    }
    // One source character may give several bytes. Each becomes a cell of its own with the same
    // column, which keeps `cells` and `columns` equally long.
    for (char b : bytes) {
      line->cells.push_back({attribute(), static_cast<uint8_t>(b)});
      line->columns.push_back(c.column);
    }
    ++i;
  }
  return true;
}

}  // namespace quire
