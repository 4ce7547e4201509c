#pragma once

// Registers the icons and pictures of the motor dimensions editor and its
// geometry source choosers; repeated calls do nothing.
void initMotorEditorResources();
