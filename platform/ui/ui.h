#pragma once
// Everything a screen or a screen test includes.

#include "platform/ui/chart.h"
#include "platform/ui/component.h"
#include "platform/ui/containers.h"
#include "platform/ui/content.h"
#include "platform/ui/controls.h"
#include "platform/ui/date_picker.h"
#include "platform/ui/haptics.h"
#include "platform/ui/layout.h"
#include "platform/ui/navigation_path.h"
#include "platform/ui/observable.h"
#include "platform/ui/runtime.h"
#include "platform/ui/view.h"
