// The one way a report is shown: make its pages into a preview window and return when the
// user has closed that window.
#pragma once

class ReportDesign;

// Returns at once when `design` is in a run or already previewed. Closing the window before
// the last page is made cancels the run and returns at once; otherwise waits, handling the
// program's events (so calls nest), until the window closes or the application is ending.
// A failure of the run is passed on; its pages stay in the window and the design is ready.
void previewAndWait(ReportDesign &design);
