// The process's threads that Qt's thread pools started, as the kernel sees
// them (a pooled thread is named "Thread (pooled)"); defined with the Qt test
// environment.
#pragma once

int PooledThreadCount();
