// The doubles of this folder are header-only; this unit gives the support library a body.
#include "ManualClock.h"
#include "ManualTimerScheduler.h"
#include "RefusingStore.h"
