#pragma once
// Names for the cases of parameterised suites. GoogleTest names a case it cannot print by its
// memory bytes ("16-byte object <09-57 ...>"), which change from run to run and cannot be
// chosen with --gtest_filter or ctest -R; these generators name a case after its own text.

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace TestNames {

// A valid test name from a text: letters, digits and "_" are kept, operators are spelled out
// ("+" plus, "<" lt …), anything else separates words; at most 60 characters, never empty.
inline std::string FromText(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  const auto flush = [&] {
    if (!word.empty()) words.push_back(word);
    word.clear();
  };
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80 && (std::isalnum(c) || c == '_')) {
      word += ch;
      continue;
    }
    flush();
    switch (ch) {
      case '+':
        words.push_back("plus");
        break;
      case '-':
        words.push_back("minus");
        break;
      case '*':
        words.push_back("times");
        break;
      case '/':
        words.push_back("slash");
        break;
      case '\\':
        words.push_back("bslash");
        break;
      case '%':
        words.push_back("pct");
        break;
      case '^':
        words.push_back("pow");
        break;
      case '@':
        words.push_back("at");
        break;
      case '=':
        words.push_back("eq");
        break;
      case '<':
        words.push_back("lt");
        break;
      case '>':
        words.push_back("gt");
        break;
      case '&':
        words.push_back("amp");
        break;
      case '|':
        words.push_back("bar");
        break;
      case '!':
        words.push_back("not");
        break;
      case '.':
        words.push_back("dot");
        break;
      case '$':
        words.push_back("dollar");
        break;
      case '#':
        words.push_back("hash");
        break;
      case '?':
        words.push_back("qm");
        break;
      default:
        break;  // quotes, brackets, commas, spaces, bytes of other scripts
    }
  }
  flush();
  std::string name;
  for (const std::string& w : words) {
    if (!name.empty()) name += '_';
    name += w;
  }
  if (name.size() > 60) name.resize(60);
  return name.empty() ? std::string("empty") : name;
}

// The name of case `index` among `names`; a name that another case shares gets "_<index>".
inline std::string Unique(const std::vector<std::string>& names, std::size_t index) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (i != index && names[i] == names[index]) return names[index] + "_" + std::to_string(index);
  return names[index];
}

// Generator for INSTANTIATE_TEST_SUITE_P(..., ::testing::ValuesIn(table), ByText(table, &TCase::member)):
// each case is named after the text of the given member.
template <typename TCase, std::size_t N>
auto ByText(const TCase (&table)[N], const char* TCase::*text) {
  return [&table, text](const ::testing::TestParamInfo<TCase>& info) {
    std::vector<std::string> names;
    for (const TCase& c : table) names.push_back(FromText(c.*text));
    return Unique(names, info.index);
  };
}

}  // namespace TestNames
