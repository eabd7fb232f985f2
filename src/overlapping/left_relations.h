// Which of two pieces of a corridor lies left of the other, as far as that is decided.
#pragma once

#include <bit>
#include <cstdint>
#include <span>
#include <vector>

#include "overlapping/records.h"

namespace tevrin::corridors {

// Where one thing lies of another.
enum class Hand { Left = 1, Undecided = 0, Right = -1 };

inline Hand LeftIfGreater(double a, double b) { return a > b ? Hand::Left : b > a ? Hand::Right : Hand::Undecided; }

// A strict order among the pieces of one corridor, kept transitive while it grows. Each piece has a row of bits, one
// for every piece that it lies to the left of, so that a row takes in all that another piece lies left of at once.
class LeftRelations {
 public:
  explicit LeftRelations(size_t count)
      : count_(count),
        words_((count + kBits - 1) / kBits),
        isLeftOf_(count * words_),
        hasOnLeft_(count * words_),
        leftCounts_(count) {}

  bool IsComplete() const { return decidedPairs_ == count_ * (count_ - 1) / 2; }
  size_t CountLeftOf(const PathPiece& piece) const { return leftCounts_[piece.number]; }

  Hand Between(const PathPiece& a, const PathPiece& b) const {
    return LeftIfGreater(IsLeftOf(a.number, b.number), IsLeftOf(b.number, a.number));
  }

  // A pair that is decided stays so.
  void Record(const PathPiece& a, const PathPiece& b, Hand hand) {
    if (&a == &b || Between(a, b) != Hand::Undecided) return;
    if (hand == Hand::Left) RecordLeftRelation(a.number, b.number);
    if (hand == Hand::Right) RecordLeftRelation(b.number, a.number);
  }

 private:
  using Word = uint64_t;
  static constexpr size_t kBits = 64;

  static std::span<Word> Row(std::vector<Word>& bits, size_t words, size_t a) {
    return std::span(bits).subspan(a * words, words);
  }
  bool IsLeftOf(size_t a, size_t b) const { return (isLeftOf_[a * words_ + b / kBits] >> (b % kBits) & 1) != 0; }

  // Whatever lies left of the left one, or is it, now lies left of the right one and of all that lies right of it. A
  // row changes only its own piece, so the pieces to change are known before any of them is.
  void RecordLeftRelation(size_t left, size_t right) {
    std::vector<Word>& rights = rights_;
    rights.assign(Row(isLeftOf_, words_, right).begin(), Row(isLeftOf_, words_, right).end());
    rights[right / kBits] |= Word{1} << (right % kBits);
    std::vector<Word>& lefts = lefts_;
    lefts.assign(Row(hasOnLeft_, words_, left).begin(), Row(hasOnLeft_, words_, left).end());
    lefts[left / kBits] |= Word{1} << (left % kBits);
    const std::span<const Word> leftOfRight = Row(hasOnLeft_, words_, right);
    for (size_t word = 0; word < words_; ++word) lefts[word] &= ~leftOfRight[word];

    // Only the words from the first to the last that hold any of the right ones can gain.
    size_t firstWord = 0;
    while (rights[firstWord] == 0) ++firstWord;
    size_t endWord = words_;
    while (rights[endWord - 1] == 0) --endWord;
    for (size_t leftWord = 0; leftWord < words_; ++leftWord) {
      for (Word xs = lefts[leftWord]; xs != 0; xs &= xs - 1) {
        const size_t x = leftWord * kBits + static_cast<size_t>(std::countr_zero(xs));
        const std::span<Word> row = Row(isLeftOf_, words_, x);
        for (size_t word = firstWord; word < endWord; ++word) {
          Word added = rights[word] & ~row[word];
          if (added == 0) continue;
          row[word] |= added;
          decidedPairs_ += static_cast<size_t>(std::popcount(added));
          for (; added != 0; added &= added - 1) {
            const size_t y = word * kBits + static_cast<size_t>(std::countr_zero(added));
            ++leftCounts_[y];
            hasOnLeft_[y * words_ + x / kBits] |= Word{1} << (x % kBits);
          }
        }
      }
    }
  }

  size_t count_;
  size_t words_;
  std::vector<Word> isLeftOf_;   // row of a: the pieces that a lies left of
  std::vector<Word> hasOnLeft_;  // row of b: the pieces that lie left of b
  std::vector<size_t> leftCounts_;
  size_t decidedPairs_ = 0;
  // The rows taken before they change, kept for the next relation.
  std::vector<Word> rights_;
  std::vector<Word> lefts_;
};

}  // namespace tevrin::corridors
