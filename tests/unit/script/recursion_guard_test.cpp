// The recursion budget of string patterns and LPeg patterns: ordinary use is unchanged, and what
// would recurse too deep in C is refused with a Lua error.
#include <gtest/gtest.h>

#include "lua_test_state.h"
#include "script/lua/recursion_guard.h"

namespace {

using script_test::lua_state;

// Runs Lua code that builds patterns exactly at the limits and one step past them, and compares
// results or error texts. The sizes come from recursion_budget and lpeg_depth_limit, so most cases
// follow if those constants change. Single matches show what is charged; callbacks that match
// again during an outer match show that the charge is shared within a state and given back
// afterwards.
struct lua_case {
  const char* code;
  const char* result;
};

void expect_results(std::initializer_list<lua_case> cases) {
  lua_state s;
  // ASSERT leaves just this helper, but no case then runs in a state whose libraries didn't open.
  ASSERT_TRUE(s.opened);
  for (const lua_case& c : cases) EXPECT_EQ(s.run(c.code), c.result) << c.code;
}

TEST(RecursionGuard, StringFunctionsWorkAsBefore) {
  // The results are those of plain Lua: 'o w' starts at the fifth character. The parentheses
  // around gsub drop its second result, the count.
  expect_results({
      {"return string.find('hello world', 'o w')", "5"},
      {"return select(2, ('key = value'):match('^(%w+)%s*=%s*(%w+)$'))", "value"},
      {"return (string.gsub('a-b-c', '%-', function(d) return '+' end))", "a+b+c"},
      {"local t = {} for k, v in string.gmatch('a=1, b=2', '(%w+)=(%w+)') do t[#t + 1] = k .. v end "
       "return table.concat(t, ' ')",
       "a1 b2"},
      {"return select(2, pcall(string.find, 'x', '[a'))", "malformed pattern (missing ']')"},
      {"return (string.gsub('abc', 'b', {b = 'B'}))", "aBc"},
  });
}

TEST(RecursionGuard, AStringPatternPaysForItsQuantifiersAndCaptures) {
  // Each a? costs one unit, so this pattern uses the whole budget and the next one is a single
  // unit over it.
  const std::string fits = "string.rep('a?', " + std::to_string(recursion_budget) + ")";
  const std::string too_much = "string.rep('a?', " + std::to_string(recursion_budget + 1) + ")";
  lua_state s;
  EXPECT_EQ(s.run("return string.find(string.rep('a', 10), " + fits + ")"), "1");
  EXPECT_EQ(s.run("return select(2, pcall(string.find, 'a', " + too_much + "))"), "pattern too complex");
  // Position captures are charged as well, even with no quantifier in the pattern.
  EXPECT_EQ(s.run("return select(2, pcall(string.match, 'a', string.rep('()', 1001)))"), "pattern too complex");
  // Escapes and sets cost nothing.
  EXPECT_EQ(s.run("return string.find('+', string.rep('%+?', 1) .. '[' .. string.rep('a-z*+?()', 1000) .. ']')"),
            "1");
  // After errors the whole budget is there again.
  EXPECT_EQ(s.run("for i = 1, 100 do pcall(string.find, 'x', '(((') end return string.find('a', " + fits + ")"), "1");
}

TEST(RecursionGuard, MatchesInProgressShareTheBudget) {
  lua_state s;
  // Half the budget plus one: a single match fits, but two at once need two units too many.
  const std::string half = "string.rep('a?', " + std::to_string(recursion_budget / 2 + 1) + ")";
  // A replacement function that matches again while the first match is in progress.
  EXPECT_EQ(s.run("return select(2, pcall(string.gsub, 'a', " + half + ", function() return string.find('a', " + half +
                  ") and 'x' end))"),
            "test:1: pattern too complex");
  // gmatch's iterator is charged as it matches.
  EXPECT_EQ(s.run("local next_word = string.gmatch('a b', " + half + " .. '%w') "
                  "return select(2, pcall(string.gsub, 'a', " + half + ", function() return next_word() end))"),
            "test:1: pattern too complex");
  // Between its steps the iterator holds no charge. The loop finds two words and the later find
  // returns 1, so the sum is 3.
  EXPECT_EQ(s.run("local n = 0 for w in string.gmatch('a b', " + half + " .. '%w') do n = n + 1 end "
                  "return n + string.find('a', " + half + ")"),
            "3");
}

TEST(RecursionGuard, LpegWorksAsBefore) {
  // Without captures a match returns the position after the matched text: the eight brackets give
  // 9 and 'two' gives 4.
  expect_results({
      {"return lpeg.match(lpeg.C(lpeg.R('az')^1) * lpeg.P(-1), 'lorvek')", "lorvek"},
      {"local g = lpeg.P{'S', S = lpeg.P('(') * lpeg.V('S')^0 * lpeg.P(')')} return g:match('(()(()))')", "9"},
      {"return #lpeg.match(lpeg.Ct((lpeg.C(lpeg.R('09')^1) + 1)^0), 'a1b22c333')", "3"},
      {"return lpeg.match(lpeg.Cmt(lpeg.P('a'), function(s, i) return i end), 'a')", "2"},
      {"return lpeg.match(-lpeg.P('x') * #lpeg.P('y') * (lpeg.P('y') / 'why'), 'y')", "why"},
      {"local p = lpeg.P(false) for _, w in ipairs({'one', 'two', 'three'}) do p = p + w end return p:match('two')",
       "4"},
  });
}

// A left-deep sequence of `depth` levels: P(true) * true * true ...
std::string sequence(const std::string& name, int depth) {
  // Returns Lua source that declares a local of the given name. P(true) is the first level, so the
  // loop starts at 2 to reach exactly the given depth.
  return "local " + name + " = lpeg.P(true) for i = 2, " + std::to_string(depth) + " do " + name + " = " + name +
         " * true end ";
}

TEST(RecursionGuard, LpegPatternsDeeperThanTheLimitAreNotBuilt) {
  lua_state s;
  // A pattern exactly at the limit can be built and run; it matches without consuming anything, so
  // the position is 1. One more level fails while it is being built, before any match.
  EXPECT_EQ(s.run(sequence("p", lpeg_depth_limit) + "return p:match('a')"), "1");
  EXPECT_EQ(s.run(sequence("p", lpeg_depth_limit) + "return p * true"), "error: test:1: pattern nesting too deep");
  EXPECT_EQ(s.run("local p = lpeg.P('a') for i = 1, 100000 do p = -p end return p"),
            "error: test:1: pattern nesting too deep");
  // P('a') is one level deep, so wrap number i would make i + 1 levels. The first to fail is
  // therefore the one whose number equals the limit.
  EXPECT_EQ(s.run("local p = lpeg.P('a') for i = 1, 100000 do local ok, q = pcall(lpeg.C, p) "
                  "if not ok then return i .. ' ' .. q end p = q end"),
            std::to_string(lpeg_depth_limit) + " pattern nesting too deep");
  // A grammar is as deep as its deepest rule.
  EXPECT_EQ(s.run(sequence("p", lpeg_depth_limit) + "return lpeg.P{p}"), "error: test:1: pattern nesting too deep");
}

TEST(RecursionGuard, LpegMatchesInProgressShareTheBudget) {
  lua_state s;
  // The outer match costs 1000; the callback's match of a pattern 1000 deep would take 1001 more.
  EXPECT_EQ(s.run(sequence("p", lpeg_depth_limit - 2) + sequence("q", lpeg_depth_limit) +
                  "local outer = lpeg.Cmt(p, function() local ok, why = pcall(lpeg.match, q, 'a') error(why, 0) end) "
                  "return select(2, pcall(lpeg.match, outer, 'a'))"),
            "pattern nesting too deep");
  // With q one level less deep the inner match costs 1000, and together with the outer 1000 it
  // still fits. The callback returns q's end position, 1, which the outer match takes as its own.
  EXPECT_EQ(s.run(sequence("p", lpeg_depth_limit - 2) + sequence("q", lpeg_depth_limit - 1) +
                  "local outer = lpeg.Cmt(p, function() return q:match('a') end) return lpeg.match(outer, 'a')"),
            "1");
}

}  // namespace
