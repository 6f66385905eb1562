// Every action of the runtime, for game code that uses many of them.
#pragma once

#include "runtime/action/Action.h"
#include "runtime/action/ActionEase.h"
#include "runtime/action/ActionInstant.h"
#include "runtime/action/ActionInterval.h"
#include "runtime/action/ActionManager.h"
#include "runtime/action/Animate.h"
#include "runtime/action/CallFunc.h"
#include "runtime/action/EaseFunctions.h"
#include "runtime/action/FadeActions.h"
#include "runtime/action/MoveActions.h"
#include "runtime/action/ProgressFromTo.h"
#include "runtime/action/Repeat.h"
#include "runtime/action/RotateActions.h"
#include "runtime/action/ScaleActions.h"
#include "runtime/action/Sequence.h"
#include "runtime/action/Spawn.h"
