// Where a line ends, for text and for a BBS caller's keys alike: CR, LF, CR LF
// and CR NUL each end one line, one Enter (CR LF as most systems end a line,
// CR NUL as telnet sends a bare CR, a bare LF as some callers' terminals send
// Enter); so CR CR ends two. A pure object: the characters go in one by one,
// also where a pair is split between two reads.
#pragma once

class EnterFold {
 public:
  enum class Step {
    Enter,   // the character ends a line
    Folded,  // the second of a pair: part of the Enter before it
    Other,   // no line end
  };
  Step Take(char32_t c);
  // What comes next begins anew: an LF there ends a line of its own.
  void Forget() { afterCr_ = false; }

 private:
  bool afterCr_ = false;
};
