// Sharp scaling, dot for dot as SharpScale gives it, of a picture whose lines
// hold few runs of equal dots, as the VGA picture's do (cells of two
// colours; the colour bands change colour a few times a line): each output
// row is filled run by run, and only the dots at the runs' edges are mixed.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "platform/hosts/picture/sharp_scale.h"

class RunScale {
 public:
  static constexpr int kAllRows = 1 << 30;
  RunScale(int sourceWidth, int sourceHeight, int width, int height);

  // Takes the source's rows firstRow..endRow-1 as runs, each run's dot
  // passed through dotOf (the sharp scale mixes each byte by itself, so a
  // change of byte order is made once a run). A template: a call through a
  // pointer would be a place where the page's program may be unwound, which
  // makes the whole loop slower there.
  template <typename DotOf>
  void TakeRows(const uint32_t* source, int firstRow, int endRow, DotOf dotOf) {
    for (int y = std::max(firstRow, 0); y < std::min(endRow, sourceHeight_); ++y)
      TakeRow(y, source + size_t(y) * size_t(sourceWidth_), dotOf);
  }
  // Takes source row y from its dots.
  template <typename DotOf>
  void TakeRow(int y, const uint32_t* row, DotOf dotOf) {
    if (y < 0 || y >= sourceHeight_) return;
    std::vector<Run>& runs = rows_[size_t(y)];
    runs.clear();
    for (int start = 0; start < sourceWidth_;) {
      const uint32_t dot = row[start];
      const int end = RunEnd(row, start, dot);
      runs.push_back({start, dotOf(dot)});
      start = end;
    }
    runs.push_back({sourceWidth_, 0});
  }
  // Takes source row y as the runs given, in order, each with a start and a
  // dot (passed through dotOf), the first at 0 and the last at the source's
  // width; neighbours may hold the same dot.
  template <typename Runs, typename DotOf>
  void TakeRuns(int y, const Runs& given, DotOf dotOf) {
    if (y < 0 || y >= sourceHeight_) return;
    std::vector<Run>& runs = rows_[size_t(y)];
    runs.resize(std::size(given));
    Run* into = runs.data();
    for (const auto& run : given) *into++ = {int(run.start), dotOf(run.dot)};
  }
  // Takes rows firstRow..endRow-1 of a screen that holds each line as runs
  // where it drew it so (Runs(y), empty otherwise) and as dots (LineDots(y)).
  template <typename Screen, typename DotOf>
  void TakeLines(const Screen& screen, int firstRow, int endRow, DotOf dotOf) {
    for (int y = firstRow; y < endRow; ++y) {
      const auto runs = screen.Runs(y);
      if (runs.empty()) {
        TakeRow(y, screen.LineDots(y), dotOf);
      } else {
        TakeRuns(y, runs, dotOf);
      }
    }
  }
  void TakeRows(const uint32_t* source, int firstRow = 0, int endRow = kAllRows) {
    TakeRows(source, firstRow, endRow, [](uint32_t dot) { return dot; });
  }
  // Writes output rows firstRow..endRow-1 (all by default) of the rows taken
  // to out, whose rows are pitch dots apart, starting with firstRow.
  void Scale(uint32_t* out, int pitch, int firstRow = 0, int endRow = -1) const;
  RowSpan RowsShowing(int firstSource, int endSource) const;

 private:
  struct Run {
    int start = 0;
    uint32_t dot = 0;
  };
  // The end of the run of dot from start: four dots compared at a time (two
  // 64-bit words) while they last, then one by one.
  int RunEnd(const uint32_t* row, int start, uint32_t dot) const {
    const uint64_t two = uint64_t(dot) << 32 | dot;
    int end = start + 1;
    for (; end + 4 <= sourceWidth_; end += 4) {
      uint64_t first, second;
      std::memcpy(&first, row + end, 8);
      std::memcpy(&second, row + end + 2, 8);
      if (((first ^ two) | (second ^ two)) != 0) break;
    }
    while (end < sourceWidth_ && row[end] == dot) ++end;
    return end;
  }
  void ScaleRow(const std::vector<Run>& runs, uint32_t* out) const;
  void ScaleRow(const std::vector<Run>& top, const std::vector<Run>& bottom, uint32_t weight, uint32_t* out) const;

  int sourceWidth_, sourceHeight_, width_, height_;
  std::vector<ScaleTap> down_;
  // Along a row: the first output dot that shows each source dot (or a later
  // one), and the output dot that mixes each source dot with the one before
  // it (-1 for none) with that dot's weight.
  std::vector<int> firstShowing_;
  std::vector<int> edgeDot_;
  std::vector<uint32_t> edgeWeight_;
  std::vector<std::vector<Run>> rows_;  // each ends with a run at sourceWidth_
};
