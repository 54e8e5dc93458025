// The stage of the level in play; only GameManager moves it on.
#pragma once

enum class GameStage : int { Prepare = 0, Fight = 1, End = 2 };
