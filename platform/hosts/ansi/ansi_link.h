// One ANSI terminal at the far end of a descriptor, as the terminal host and
// the door both have it: its bytes read and decoded into keys (an input
// that ends is a hangup), the questions at the start and the wait for their
// answer, at most one frame on its way (the device attributes are asked after
// it, and no frame follows before the answer or its timeout), and at the end
// the terminal given back with no answer still on its way. All of it runs on
// one clock, the link's own (monotonic time): time a host leaves out of its
// own clock (the terminal's size hold) still counts for the answers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/hosts/ansi/terminal_input.h"
#include "platform/hosts/ansi/terminal_renderer.h"
#include "platform/hosts/ansi/terminal_writer.h"
#include "platform/machine/host.h"

struct AnsiLinkSettings {
  // How long the questions at the start wait for their answer.
  int64_t startAnswerTimeoutUs = 500'000;
  // The device attributes are asked after a frame once this many bytes of
  // frames went out unasked; 0 asks after every frame.
  size_t bytesBeforeAsking = 0;
  // How long the last bytes may take to leave at the end; -1: as long as
  // they take.
  int lastBytesTimeoutMs = -1;
};

class AnsiLink {
 public:
  // What a host adds to the link at each step. Times are the link's.
  class Adapter {
   public:
    // The bytes read, as the terminal sent them (without the telnet commands
    // around them, where there are any).
    virtual std::string Received(std::string_view bytes) { return std::string(bytes); }
    // The bytes as they go on the descriptor.
    virtual std::string Outgoing(std::string_view bytes) { return std::string(bytes); }
    // At each turn of a wait, and before each read of PollKey: follows the
    // far end's changes, checks the host's limits.
    virtual void Follow() {}
    // The latest a wait may sleep until.
    virtual int64_t WakeUs(int64_t /*nowUs*/) const { return TerminalInput::kNever; }
    // A descriptor that becomes readable when the far end changed; -1: none.
    virtual int ChangeFd() const { return -1; }
    // The most bytes the next frame may have.
    virtual size_t FrameBytes() const { return SIZE_MAX; }
    // The bytes that draw the frame where the host draws it itself (as a
    // picture), whole; none: the renderer draws it in cells.
    virtual std::optional<std::string> DrawnFrame(const Frame& /*frame*/) { return std::nullopt; }
    // The earliest the next frame may go.
    virtual int64_t FrameDueUs() const { return 0; }
    // bytes went out with the device attributes asked after them at askedUs,
    // and the answer came at answeredUs.
    virtual void Answered(size_t /*bytes*/, int64_t /*askedUs*/, int64_t /*answeredUs*/) {}
    // The far end hung up: the host gives back what it took; the process
    // then ends as SIGHUP ends it.
    virtual void LinkLost() = 0;

   protected:
    ~Adapter() = default;
  };

  // A lost answer holds the frames no longer than this.
  static constexpr int64_t kAnswerTimeoutUs = 2'000'000;
  // At the end, the answer is awaited no longer than this.
  static constexpr int64_t kLastAnswerTimeoutUs = 300'000;
  // PollKey reads the descriptor at most this often.
  static constexpr int64_t kReadIntervalUs = 1'000;
  // While the keys of this many bytes read wait to be taken, the keys read
  // further are dropped, as a full keyboard buffer drops them: memory stays
  // bounded, and what comes among them (answers, telnet commands, a hangup)
  // is still seen, also while the machine takes no keys (a wait for an
  // answer, a size hold).
  static constexpr size_t kMostBytesWaiting = 16 * 1024;
  // ReadInput reads at most this much at a time: a flood of bytes that are
  // all dropped does not hold the machine for long.
  static constexpr size_t kMostBytesARead = 64 * 1024;

  AnsiLink(Adapter& adapter, const AnsiLinkSettings& settings, TerminalInput keys);
  AnsiLink(const AnsiLink&) = delete;
  AnsiLink& operator=(const AnsiLink&) = delete;

  // The link's clock.
  static int64_t NowUs();

  // Takes the terminal reading on in and writing to out.
  void Open(int in, int out);
  bool taken() const { return taken_; }
  // Asks questions (the device attributes after them) and waits until the
  // terminal has answered, or the time for it is up; keys typed meanwhile
  // are kept. Whether it answered: only then are frames asked after.
  bool AskAtStart(std::string_view questions);
  // Sends lastBytes and, where the terminal answers, asks once more and
  // waits for the answer: it comes behind every answer and key still on its
  // way, so that none is left for what reads the terminal next. The writer
  // is closed then.
  void GiveBack(std::string_view lastBytes);

  // The Host calls, on the link's clock.
  void WaitUntil(int64_t deadlineUs);
  std::optional<KeyEvent> PollKey();
  void Present(const Frame& frame);
  // Reads what the terminal sent, without waiting (the keys beyond the room
  // the keys waiting leave are dropped); a hangup ends the process.
  void ReadInput();

  // Bytes sent now, behind what is on its way.
  void Send(std::string_view bytes);
  // Bytes that must all arrive, after the frames on their way and the
  // terminal's answer to them (it must not be taken for a later one).
  void WriteAll(std::string_view bytes);

  TerminalInput& keys() { return keys_; }
  TerminalRenderer& renderer() { return renderer_; }
  TerminalWriter& writer() { return writer_; }
  // The newest frame presented.
  const Frame& frame() const { return frame_; }

 private:
  void Hangup();
  // How many more bytes may be read now as keys; 0 while the keys of
  // kMostBytesWaiting wait to be taken.
  size_t ReadRoom();
  // Sends bytes with the device attributes asked after them; the answer
  // awaited is the one after answersBefore.
  void SendAsking(std::string bytes, size_t bytesAsked, int answersBefore);
  bool AnswerAwaited(int64_t timeoutUs = kAnswerTimeoutUs) const;
  void WaitForAnswer(int64_t timeoutUs);
  void NoteAnswer();
  void SendNewestFrame();

  Adapter& adapter_;
  AnsiLinkSettings settings_;
  TerminalInput keys_;
  TerminalRenderer renderer_{TerminalCapabilities{}};
  TerminalWriter writer_;
  int in_ = 0;
  bool taken_ = false;
  bool hungUp_ = false;
  bool answersAttributes_ = false;
  Frame frame_{};
  bool frameWaiting_ = false;  // frame_ is not yet drawn whole
  size_t bytesUnasked_ = 0;    // frames' bytes sent since the last question
  size_t bytesAsked_ = 0;      // the bytes before the question awaited; 0 when answered
  int awaitedAnswer_ = 0;      // the count of device attribute answers that tells they arrived
  int64_t askedAtUs_ = 0;
  int64_t lastReadUs_ = 0;
  size_t bytesWaiting_ = 0;  // read since no key last waited
};
