// SPDX-License-Identifier: MIT
// The blocks of a Markdown document rendered as book lines: paragraphs
// reflowed, lists, quotes, code, rules and tables drawn with code page
// 437's own characters, one empty line between blocks.
#ifndef QUIRE_BIND_MARKDOWN_BLOCKS_H_
#define QUIRE_BIND_MARKDOWN_BLOCKS_H_

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "bind/markdown_inline.h"

struct cmark_node;

namespace quire {

struct RenderedLine {
  std::string text;  // styled (see styled_text.h), the margin included
  int sourceLine = 0;
  /// A piece of a wrapped code line after its first (see BookLine).
  bool continues = false;
  size_t resumeAt = 0;
};

/// A heading as the renderer met it, for the section table.
struct RenderedHeading {
  int level = 0;      // 1..6
  std::string title;  // code page 437, no emphasis
  size_t line = 0;    // 0-based index of its first line
  int sourceLine = 0;
  std::string titleUtf8;  // a book that keeps its characters: as written
};

struct BlockLayout {
  size_t margin = 2;  // blanks in front of every line
  size_t width = 78;  // columns of text after the margin
  /// The heading levels that get a rule under their text: ═ under the
  /// first, ─ under the second (0: none).
  int ruleLevels[2] = {0, 0};
};

/// Lists and quotes nested deeper than this are drawn as at this depth
/// (one level more, shared by all that lie deeper).
inline constexpr size_t kMaxBlockNesting = 16;

class BlockRenderer {
 public:
  BlockRenderer(const BlockLayout& layout, BookCharacters* characters)
      : layout_(layout), inline_(characters), characters_(characters) {}

  /// Renders the blocks of `document`.
  void Render(cmark_node* document);

  const std::vector<RenderedLine>& lines() const { return lines_; }
  const std::vector<RenderedHeading>& headings() const { return headings_; }

  /// The source line of the first list or quote drawn shallower than it
  /// is (0: none).
  int deepLine() const { return deepLine_; }
  /// The same for inline nesting.
  int deepInlineLine() const { return inline_.deepLine(); }

  // A block that holds other blocks puts a prefix in front of their lines:
  // `first` on its first line, `rest` on the others (same width).
  struct Container {
    std::string first, rest;
    bool used = false;
  };

 private:
  void Blocks(cmark_node* parent, bool tight);
  /// Draws the notes cited since the last were drawn.
  void Notes();
  /// Draws `quote` if it is an alert; false if not.
  bool Alert(cmark_node* quote);
  void FlushBadges();
  void Block(cmark_node* node, bool tight);
  void Paragraph(const std::string& styled, int sourceLine);
  void Heading(cmark_node* node);
  /// A heading's lines (and rule), recorded for the sections.
  void HeadingLines(int level, const std::string& styled,
                    const std::string& title, int sourceLine);
  void Rule(int sourceLine);
  /// One line of code, wrapped keeping every character.
  void CodeLine(const std::string& text, int sourceLine);
  void CodeBlock(cmark_node* node);
  void HtmlBlock(cmark_node* node);
  void List(cmark_node* node);
  static std::string Marker(cmark_node* item, int number, size_t digits);
  /// Draws a list or quote, and all it holds, at the depth reached:
  /// walked, not recursed, however deep it goes.
  void Flattened(cmark_node* node);
  void Table(cmark_node* node);
  /// Appends one line under the open containers; returns its index. The
  /// blanks at its end go, unless `keepBlanks` (code, as written).
  size_t Emit(const std::string& content, int sourceLine,
              bool keepBlanks = false);
  /// Columns left for text inside the open containers.
  size_t Room() const;

  BlockLayout layout_;
  InlineRenderer inline_;
  BookCharacters* characters_;
  std::vector<Container> containers_;
  bool blankDue_ = false;
  std::vector<cmark_node*> notes_;  // note n is notes_[n - 1]
  std::set<int> notesDrawn_;
  std::string badges_;  // badges waiting to be drawn as one paragraph
  int badgeLine_ = 0;
  int deepLine_ = 0;
  std::vector<RenderedLine> lines_;
  std::vector<RenderedHeading> headings_;
};

}  // namespace quire

#endif  // QUIRE_BIND_MARKDOWN_BLOCKS_H_
