// The whole run of the program, from start to exit.
#pragma once

void MainSequence();
