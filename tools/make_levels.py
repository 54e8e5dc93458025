#!/usr/bin/env python3
"""Writes assets/levels.json: the level layouts, their difficulty following what the economy lets a
player afford.

Before level index i a player who won every earlier level has had 1000 starting coins plus the win
rewards of levels 0..i-1, and has bought level-0 units greedily (always the cheaper kind, prices
200 + 100 x units of that kind already owned, the free first melee unit counted). That gives the
worth W(i) of the army in level-0 units. The enemies of level i are worth E(i) = f(i) x W(i), with f
rising from 0.25 to about 0.85, never falling from one level to the next. Each kind's share of E is
laid out as a few equal units plus at most two smaller ones, strongest in the middle of its rows,
and no unit above the strongest hero the player can field (the greatest power of two in W(i) / 2).

The reward formula mirrors UserData.GetReward; `mergeforge-content levels check` prints the game's
own value beside every layout. Run from the project root: python3 tools/make_levels.py
"""
import json
import math
import pathlib

LEVELS = 120
# From level FIRST_HARD on, every HARD_EVERY-th level (1-based, as the HUD shows it) is a harder one:
# its enemies are worth hard_factor() times the curve, and the level after it returns to the curve.
FIRST_HARD, HARD_EVERY = 10, 5
# tools/level_curve.json holds, per hard level, the factor the headless campaign settled on over
# 20 seeds of the greedy player ("hard", default DEFAULT_HARD), and ordinary levels whose layout
# came out a wall, with their worth times a factor below 1 ("softer"). The same factor is a
# formality on one level and a wall on another (a few big heroes against a wall of small ones, or
# many against many of nearly one level), so each hard level is set where the greedy player loses
# some first fights and still wins within three.
DEFAULT_HARD = 1.15
CURVE = json.loads((pathlib.Path(__file__).resolve().parent / "level_curve.json").read_text())
HARD_FACTORS = {int(k): v for k, v in CURVE["hard"].items()}
SOFTER = {int(k): v for k, v in CURVE["softer"].items()}
# The least a greedy player's full board holds late in the campaign: from about level 100 its cells
# fill (no equal pair, no free cell) with an army of 5 900 to 13 600 depending on the seed, and the
# weakest of them lost a layout worth 5 376 every time; so no layout goes past this, with a margin,
# and the last levels are a plateau of top-level armies on both halves.
MAX_ENEMY_WORTH = 4800
START_COINS = 1000
COST_BASE, COST_PER_INC = 200, 100
MAX_UNIT_LEVEL = 13
CELLS_PER_KIND = 10
# Share of the enemy worth given to ranged units, cycled from level index 2 on.
RANGED_SHARE = [0.0, 0.35, 0.5, 0.25, 0.65, 0.4]
# How many equal units carry a kind's worth, cycled.
EQUAL_UNITS = [1, 2, 3, 2, 4, 1, 5, 3]


def reward(level):
    a = round(1.100000023841858 ** level * 1000.0 * (level // 10 + 1))
    return min(a, 10_000_000_000)


def player_worth():
    coins, owned, worth = START_COINS, [1, 0], []
    for i in range(LEVELS):
        while True:
            kind = 0 if owned[0] <= owned[1] else 1
            price = COST_BASE + COST_PER_INC * owned[kind]
            if coins < price:
                break
            coins -= price
            owned[kind] += 1
        worth.append(sum(owned))
        coins += reward(i)
    return worth


def difficulty(i):
    return 0.25 + 0.6 * (1 - math.exp(-i / 15))


def strongest_hero(player_worth):
    """The highest level the player can be expected to field: buying the cheaper kind first gives
    each kind about half the worth, and merging every pair leaves its greatest power of two."""
    return max(0, int(math.floor(math.log2(max(1, player_worth / 2)))))


def split(worth, equal, top=MAX_UNIT_LEVEL):
    """A kind's worth as `equal` units of one level (at most `top`) plus at most two smaller ones."""
    if worth <= 0:
        return []
    level = max(0, min(MAX_UNIT_LEVEL, top, int(math.floor(math.log2(worth / equal)))))
    count = min(worth >> level, CELLS_PER_KIND)
    units = [level] * count
    rest = worth - count * (1 << level)
    for _ in range(2):
        if rest <= 0 or len(units) >= CELLS_PER_KIND:
            break
        bit = rest.bit_length() - 1
        units.append(bit)
        rest -= 1 << bit
    return units


def cells(rows):
    """Centre-out within each row: the strongest unit stands in the middle."""
    return [(x, z) for z in rows for x in (0, -1, 1, -2, 2)]


def layout(i, enemy_worth, top=MAX_UNIT_LEVEL):
    share = 0.0 if i < 2 else RANGED_SHARE[(i - 2) % len(RANGED_SHARE)]
    ranged_worth = int(round(enemy_worth * share))
    melee_worth = enemy_worth - ranged_worth
    equal = EQUAL_UNITS[i % len(EQUAL_UNITS)]
    enemies = []
    for kind, worth, rows in ((0, melee_worth, (4, 5)), (1, ranged_worth, (6, 7))):
        for level, (x, z) in zip(split(worth, equal, top), cells(rows)):
            enemies.append({"type": kind, "level": level, "xzPos": {"x": x, "y": z}})
    return {"enemies": enemies}


def hard(i):
    number = i + 1
    return number >= FIRST_HARD and number % HARD_EVERY == 0


def hard_factor(i):
    return HARD_FACTORS.get(i + 1, DEFAULT_HARD)


def worth_of(level_data):
    return sum(1 << e["level"] for e in level_data["enemies"])


def main():
    levels, floor, worth = [], 0, player_worth()
    for i, w in enumerate(worth):
        target = max(1, round(difficulty(i) * w))
        # A lone hero above anything the player can field is a wall: the headless campaign lost
        # level 57's single level-9 hero with an army worth more than the whole layout.
        top = strongest_hero(w)
        data = layout(i, max(target, floor), top)
        # Splitting may round a layout down; never let a level be lighter than the one before.
        while worth_of(data) < floor:
            target += 1
            data = layout(i, target, top)
        floor = worth_of(data)
        if hard(i):
            # Harder on top of the curve; the floor stays the curve's, so the next level is a
            # breather.
            data = layout(i, max(floor + 1, round(hard_factor(i) * floor)), top)
        elif i + 1 in SOFTER:
            data = layout(i, round(SOFTER[i + 1] * floor), top)
        if worth_of(data) > MAX_ENEMY_WORTH:
            data = layout(i, MAX_ENEMY_WORTH, top)
        levels.append(data)
    out = pathlib.Path(__file__).resolve().parent.parent / "assets" / "levels.json"
    text = json.dumps({"levels": levels}, separators=(",", ":"))
    # One layout per line keeps diffs readable.
    text = text.replace('{"enemies"', '\n  {"enemies"').replace("]}]}", "]}\n]}")
    out.write_text(text + "\n")
    for i, data in enumerate(levels):
        mark = " (hard)" if hard(i) else ""
        print(f"LEVEL {i + 1}: worth {worth_of(data)} of {worth[i]} affordable{mark}")


if __name__ == "__main__":
    main()
