#include "platform/hosts/headless/headless_host.h"

#include <algorithm>

namespace {
constexpr int64_t kReleaseAfterUs = 20'000;
}

void HeadlessHost::WaitUntil(int64_t deadlineUs, WaitKind kind) {
  const bool waitsForKeys = kind != WaitKind::Time;
  const bool timedDue = !timed_.empty() && timed_.front().timeUs <= deadlineUs;
  if (waitsForKeys && !timedDue) {
    if (typed_.empty() && timed_.empty() && onStarved && nowUs_ >= starveAfterUs) onStarved();
    if (!typed_.empty()) {
      Schedule(typed_.front());
      typed_.pop_front();
      stalledWaits_ = 0;
      return;
    }
  }
  int64_t next = deadlineUs;
  if (!timed_.empty()) next = std::min(next, timed_.front().timeUs);
  if (next > timeLimitUs) throw VirtualTimeExceeded();
  if (next > nowUs_) {
    nowUs_ = next;
    stalledWaits_ = 0;
  } else if (++stalledWaits_ > kMostStalledWaits) {
    throw WaitWithoutEnd();
  }
}

std::optional<KeyEvent> HeadlessHost::PollKey() {
  if (timed_.empty() || timed_.front().timeUs > nowUs_) return std::nullopt;
  KeyEvent event = timed_.front().event;
  timed_.pop_front();
  stalledWaits_ = 0;
  return event;
}

void HeadlessHost::Present(const Frame& frame) {
  lastFrame_ = frame;
  ++presents;
}

void HeadlessHost::At(int64_t timeUs, const KeyEvent& event) {
  auto after = std::upper_bound(timed_.begin(), timed_.end(), timeUs,
                                [](int64_t t, const Timed& entry) { return t < entry.timeUs; });
  timed_.insert(after, Timed{timeUs, event});
}

void HeadlessHost::Schedule(const Keystroke& stroke) {
  for (const KeyEvent& event : stroke) At(event.release ? nowUs_ + kReleaseAfterUs : nowUs_, event);
}

void HeadlessHost::PressChar(uint8_t c, uint8_t shiftFlags) {
  Keystroke stroke;
  const CharKey key = KeyForChar(c);
  uint8_t flags = shiftFlags;
  if (key.shifted && !(flags & (kLeftShiftFlag | kRightShiftFlag))) {
    flags |= kLeftShiftFlag;
    KeyEvent shiftPress;
    shiftPress.scan = kScanLeftShift;
    shiftPress.shiftFlags = flags;
    stroke.push_back(shiftPress);
  }
  const KeyEvent press = PressOfChar(c, flags);
  stroke.push_back(press);
  stroke.push_back(ReleaseOf(press.scan, flags));
  // The modifiers are let go with the key.
  if (flags != shiftFlags) stroke.push_back(ReleaseOf(kScanLeftShift, shiftFlags));
  stroke.back().shiftFlags = 0;
  typed_.push_back(stroke);
}

void HeadlessHost::Type(std::string_view text) {
  for (char c : text) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte == '\r') {
      Press(PcKey::Enter);
    } else if (byte == 27) {
      Press(PcKey::Esc);
    } else if (byte == 8) {
      Press(PcKey::Backspace);
    } else if (byte == 9) {
      Press(PcKey::Tab);
    } else if (byte >= 1 && byte <= 26) {
      PressChar(uint8_t('a' + byte - 1), kCtrlFlag);
    } else {
      PressChar(byte, 0);
    }
  }
}

void HeadlessHost::Press(PcKey key, uint8_t shiftFlags) {
  const KeyEvent press = PressOf(key, shiftFlags);
  typed_.push_back(Keystroke{press, ReleaseOf(press.scan, 0)});  // the modifiers are let go with the key
}

void HeadlessHost::TypeCtrlBreak() {
  const KeyEvent press = CtrlBreakPress(kCtrlFlag);
  typed_.push_back(Keystroke{press, ReleaseOf(kScanBreak, 0)});
}
