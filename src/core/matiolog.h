#pragma once

// The MAT-file library writes its errors and warnings straight to standard
// error; after this call they go to the log as our other messages do.
void routeMatioMessagesToLog();
