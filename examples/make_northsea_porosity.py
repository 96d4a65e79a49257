#!/usr/bin/env python3
"""Writes the example lithology file NORTHSEA.LIT and depth-porosity file
NORTHSEA.DPO of phidz for the example well NS-1 (illustrative data).

Porosities are drawn from porosity-depth functions with Gaussian
measurement scatter, with a fixed seed so that the files are reproducible:
  shale, sandstone, chalk, shaly sandstone: the exponential functions of
      Sclater and Christie (1980), J. Geophys. Res. 85, as in WELL.PAR;
  siltstone: the power-law of Baldwin and Butler (1985), AAPG Bull. 69,
      z = 6.02 km * solidity**6.35, that is phi = 1 - 0.7538 z**0.1575;
  limestone: the linear estimate of WELL.PAR, phi = 0.45 - 0.09 z.
Depths z in km below the sea floor; lithology codes of WELL.PAR.

Usage: python3 make_northsea_porosity.py [output folder]
"""
import math
import os
import random
import sys

RTH = 25.0          # rotary table height, m
WDEPTH = 90.0       # water depth, m
SEA_FLOOR = RTH + WDEPTH

# Horizons (m below the rotary table) and the code of the unit below each.
HORIZONS = [
    (115.0, 6, "Nordland Group, shaly sands"),
    (520.0, 1, "Nordland Group, clays"),
    (790.0, 3, "Hordaland Group, silts"),
    (1210.0, 1, "Hordaland and Rogaland Groups, shales"),
    (2080.0, 2, "Rogaland Group, sands"),
    (2230.0, 5, "Chalk Group"),
    (2890.0, 4, "Chalk Group, hard limestones"),
    (3080.0, 1, "Cromer Knoll Group and Kimmeridge Clay"),
    (3520.0, 2, "Middle Jurassic sands"),
    (3890.0, None, "base of the porosity logs"),
]

NAMES = {1: "shale", 2: "sandstone", 3: "siltstone", 4: "limestone",
         5: "chalk", 6: "shaly sandstone"}


def porosity(code, z):
    if code == 1:
        return 0.63 * math.exp(-0.51 * z)
    if code == 2:
        return 0.49 * math.exp(-0.27 * z)
    if code == 3:
        return 1.0 - 0.7538 * z ** 0.1575
    if code == 4:
        return 0.45 - 0.09 * z
    if code == 5:
        return 0.70 * math.exp(-0.71 * z)
    return 0.56 * math.exp(-0.39 * z)


SCATTER = 0.02      # standard deviation of a measurement, fraction


def unit_code(depth):
    for (top, code, _), (base, _, _) in zip(HORIZONS, HORIZONS[1:]):
        if top <= depth < base:
            return code
    raise ValueError(depth)


def lithology_file():
    out = [
        "                         !Header records",
        "                         !==============",
        "    ![Well name]",
        "Example well NS-1, Central North Sea (illustrative data)",
        "",
        "    ![Units of measurement]",
        "  metres",
        "",
        "    ![Rotary table height, water depth]",
        "!rotary   depth",
        "!table     of",
        "!height   water",
        "!------   -----",
        "%7.0f %7.0f" % (RTH, WDEPTH),
        "%%%  [End of header records]",
        "",
        "                      !Lithology data records",
        "                      !======================",
        "!  horizon    lithological",
        "!   depth     type of unit below",
        "!  -------    ------------------",
    ]
    for depth, code, note in HORIZONS:
        if code is None:
            out.append("%9.1f                 ! %s" % (depth, note))
        else:
            out.append("%9.1f %8d        ! %s: %s" % (depth, code, NAMES[code], note))
    out.append("%%%  [End of lithology data]")
    return out


def porosity_file(rng):
    out = [
        "                         !Header records",
        "                         !==============",
        "    ![Well name]",
        "Example well NS-1, Central North Sea (illustrative data)",
        "",
        "    ![Units of measurement]",
        "  metres",
        "",
        "    ![Rotary table height, water depth]",
        "%7.0f %7.0f" % (RTH, WDEPTH),
        "%%%  [End of header records]",
        "",
        "                      !Depth-porosity data records",
        "                      !===========================",
        "!  depth     porosity",
        "!   (m)        (%)",
        "!  -----     --------",
    ]
    depth = 140.0
    last = None
    while depth < 3880.0:
        code = unit_code(depth)
        if code != last:
            out.append("! %s" % NAMES[code])
            last = code
        z = (depth - SEA_FLOOR) * 0.001
        phi = porosity(code, z) + rng.gauss(0.0, SCATTER)
        phi = min(max(phi, 0.005), 0.95)
        out.append("%9.1f %10.1f" % (depth, 100.0 * phi))
        # Samples about every 25 m, at irregular log depths.
        depth += 25.0 + round(rng.uniform(-6.0, 6.0), 1)
    out.append("%%%  [End of depth-porosity data]")
    return out


def write(path, lines):
    with open(path, "wb") as f:
        for line in lines:
            f.write(line.encode("ascii") + b"\r\n")


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    rng = random.Random(1989)
    write(os.path.join(folder, "NORTHSEA.LIT"), lithology_file())
    write(os.path.join(folder, "NORTHSEA.DPO"), porosity_file(rng))


if __name__ == "__main__":
    main()
