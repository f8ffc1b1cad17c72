// The sample's client-side hook for the pull-down list sample "SamplePulldownList": each
// frame it looks for a list it has not filled, gives it 300 generated entries (titles, icons,
// points, one to five rewards, every tenth finished) and answers its selections by showing the
// selected entry in the bar's content. Both are logged ("sample pulldown: ...").
#pragma once

// Called once a frame on the main thread.
void SamplePulldownFrame();
