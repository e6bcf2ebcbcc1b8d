#pragma once
// Every kind of undo record.

#include "undo/SkinUndoNodes.h"
#include "undo/SnapshotUndoNodes.h"
#include "undo/TransformUndoNodes.h"
#include "undo/UndoList.h"
