#pragma once

// The processors this process may run on: the count of its CPU affinity mask
// where the system gives one (a process pinned to two cores of eight gets 2),
// else QThread::idealThreadCount().  Qt 5's idealThreadCount() counts every
// processor of the machine.
int usableThreadCount();
