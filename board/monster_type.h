// The two unit kinds; their integer values are what records store.
#pragma once

enum class MonsterType : int { Melee = 0, Ranged = 1 };
