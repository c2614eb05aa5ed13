// SPDX-License-Identifier: MIT
#include "search/required_literals.h"

#include <cctype>
#include <utility>

namespace quire {

namespace {

// Escapes whose letter is all they take: a class of characters or an
// assertion, never text of their own.
constexpr std::string_view kOneLetterEscapes = "bBdDsSwWAzZGhHvVR";

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

bool IsDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// The end of the class that opens at `open` (one past its "]"), or npos.
size_t ClassEnd(std::string_view p, size_t open) {
  size_t j = open + 1;
  if (j < p.size() && p[j] == '^') ++j;
  if (j < p.size() && p[j] == ']') ++j;  // a "]" first is a member
  while (j < p.size() && p[j] != ']') {
    if (p[j] == '\\') {
      j += 2;
    } else if (p[j] == '[' && j + 1 < p.size() && p[j + 1] == ':') {
      const size_t close = p.find(":]", j + 2);
      if (close == std::string_view::npos) return std::string_view::npos;
      j = close + 2;
    } else {
      ++j;
    }
  }
  return j < p.size() ? j + 1 : std::string_view::npos;
}

}  // namespace

bool RequiredLiterals(std::string_view p, std::vector<std::string>* upperRuns) {
  upperRuns->clear();
  std::vector<std::string> found;
  std::string run, best;
  bool last_in_run = false;  // the run's last character is the last atom
  int depth = 0;
  auto end_run = [&] {
    if (run.size() > best.size()) best = run;
    run.clear();
    last_in_run = false;
  };
  auto end_alternative = [&] {
    end_run();
    if (best.empty()) return false;
    found.push_back(best);
    best.clear();
    return true;
  };
  // A quantifier's own "?" (lazy) or "+" (possessive) after it.
  auto skip_modifier = [&](size_t* i) {
    if (*i < p.size() && (p[*i] == '?' || p[*i] == '+')) ++*i;
  };
  size_t i = 0;
  while (i < p.size()) {
    const char c = p[i];
    if (c == '\\') {
      if (i + 1 >= p.size()) return false;
      const char e = p[i + 1];
      i += 2;
      if (std::isalnum(static_cast<unsigned char>(e))) {
        if (kOneLetterEscapes.find(e) == std::string_view::npos) return false;
        if (depth == 0) end_run();
      } else if (depth == 0) {
        run += e;  // an escaped sign is itself
        last_in_run = true;
      }
      continue;
    }
    if (c == '[') {
      const size_t end = ClassEnd(p, i);
      if (end == std::string_view::npos) return false;
      i = end;
      if (depth == 0) end_run();
      continue;
    }
    if (c == '(') {
      // Only a plain group or "(?:": the others set options, look around
      // or are verbs, which change what the text around them means.
      if (i + 1 < p.size() && (p[i + 1] == '?' || p[i + 1] == '*')) {
        if (p.substr(i, 3) != "(?:") return false;
        i += 2;
      }
      if (depth++ == 0) end_run();
      ++i;
      continue;
    }
    if (c == ')') {
      if (depth-- == 0) return false;
      ++i;
      continue;
    }
    if (depth > 0) {
      ++i;
      continue;
    }
    if (c == '|') {
      if (!end_alternative()) return false;
      ++i;
    } else if (c == '?' || c == '*' || c == '{') {
      // The atom before may be absent (or a count may be 0): it leaves
      // the run.
      if (c == '{') {
        const size_t close = p.find('}', i);
        if (close == std::string_view::npos) return false;
        const std::string_view count = p.substr(i + 1, close - i - 1);
        const size_t comma = count.find(',');
        if (!IsDigits(count.substr(0, comma)) ||
            (comma != std::string_view::npos &&
             !count.substr(comma + 1).empty() &&
             !IsDigits(count.substr(comma + 1))))
          return false;  // a brace of text: left to the library
        i = close + 1;
      } else {
        ++i;
      }
      if (last_in_run) run.pop_back();
      end_run();
      skip_modifier(&i);
    } else if (c == '+') {
      // At least once: the run keeps it but cannot go on past repeats.
      end_run();
      ++i;
      skip_modifier(&i);
    } else if (c == '.' || c == '^' || c == '$') {
      end_run();
      ++i;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      return false;
    } else {
      run += Upper(c);
      last_in_run = true;
      ++i;
    }
  }
  if (depth != 0 || !end_alternative()) return false;
  *upperRuns = std::move(found);
  return true;
}

}  // namespace quire
