// The program's run on a host, the same for every host: the main sequence on the machine, then,
// after a non-zero end, its cause on standard error once the host has given the screen back.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "app/end_line.h"
#include "app/main_sequence.h"
#include "platform/dos/dos_program.h"
#include "platform/machine/host.h"

template <typename HostType>
int RunOnHost(HostType& host, const std::vector<std::string>& arguments) {
  const int code = host.Run([&](Host& h) { return RunProgram(h, arguments, MainSequence); });
  if (code != 0) std::fprintf(stderr, "%s\n", EndLine(code).c_str());
  return code;
}
