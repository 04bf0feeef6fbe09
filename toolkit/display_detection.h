// The display found at start-up and the switch of attribute bit 7 between
// blinking and bright backgrounds.
#pragma once

// From the start-up video mode in the BIOS equipment word: true for a colour
// display. Points toolkit.videoBuffer at the matching text page.
bool DetectDisplay();
// Whether the video BIOS answers the EGA information call.
bool TestEga();
// Attribute bit 7 blinks (on) or brightens the background (off): through the
// video BIOS on an EGA or better, else through the adapter's mode-control port.
void SetBlink(bool on);
// Switches blinking on and records it in toolkit.blinkEnabled.
void EnableBlink();
