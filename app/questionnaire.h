// The two form pages and the application file "BRINE.APP".
#pragma once

// Asks the 28 questions and writes each answer at once as a labelled line.
// On return the file is complete and closed and form page 2 is on the screen.
void RunQuestionnaire();
