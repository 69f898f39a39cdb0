#!/usr/bin/env python3
"""Writes product/data/factory-presets.xml, the product's factory bank, from the table below.

Each preset is written in the knobs' own units, as a mixing engineer sets them; the render tool
turns them into the MultiParameters' positions (render --set ... --save-preset) so the bank holds
exactly what the knobs show. Run it after a change of the table or of the MultiParameters' ranges:

    tools/productdata/make_factory_presets.py build/tools/render/render

and check each preset with `./build.sh render --preset NAME` (docs/product.md, the presets table).
"""
import os
import re
import subprocess
import sys
import tempfile

# name, what it is for, then the settings (MultiParameter "Group/Name" or number = value in its units).
# The compressor's output makes up for its reduction, so that the -18 dBFS calibration tone leaves at
# about its own level and switching presets does not jump in loudness at a mixing level.
PRESETS = [
    ("Clean Channel", "A neutral start: light British colour, flat equalizer, compressor off",
     ["--style", "british", "Mojo=25 %", "Compressor/Enable=Off"]),
    ("British Vocal", "Lead vocal, British console: high pass at 70 Hz, presence and air, 3:1 levelling",
     ["--style", "british", "Mojo=40 %", "British/High pass cut freq=70", "British/Low shelf gain=-2 dB",
      "British/Peak  gain=+2 dB", "British/Peak freq=3 kHz", "British/High shelf gain=+3 dB",
      "British Comp/Treshold=-24 dB", "British Comp/Ratio=3", "British Comp/Attack=8 ms", "British Comp/Release=150 ms", "Compressor/Output=+2 dB"]),
    ("American Vocal", "Vocal with the American equalizer: mud cut at 250 Hz, 3 kHz forward, fast levelling",
     ["--style", "american", "Mojo=35 %", "American EQ/High pass freq=80 Hz", "American EQ/Peak 1 gain=-3 dB",
      "American EQ/Peak 3 gain=+3 dB", "American EQ/High shelf gain=+2 dB",
      "American Comp/Treshold=-26 dB", "American Comp/Release=120 ms", "Compressor/Output=+6 dB"]),
    ("German Vocal Presence", "Spoken word and vocals, German style: presence at 4 kHz, slow smooth compression",
     ["--style", "german", "Mojo=30 %", "German/Low shelf gain 60 Hz=-3 dB", "German/Prasenz=+4 dB",
      "German/Prasenz kHz=4 kHz", "German/High shelf 10 kHz=+2 dB", "German Comp/Attack=20 ms", "German Comp/Release=400 ms", "Compressor/Output=+2 dB"]),
    ("Drum Bus Punch", "Drum bus: slow attack lets the hits through, quick release, side chain high passed",
     ["--style", "british", "Mojo=60 %", "British/Low shelf gain=+2 dB", "British/Low shelf freq=60 Hz",
      "British/High shelf gain=+2 dB", "British Comp/Treshold=-22 dB", "British Comp/Ratio=4",
      "British Comp/Attack=30 ms", "British Comp/Release=100 ms", "British Comp/S/C HPF=250 HZ", "Compressor/Output=+1 dB"]),
    ("Drum Bus Smash", "Parallel drum crush: hard, fast compression mixed in at half",
     ["--style", "american", "Mojo=75 %", "American EQ/Low shelf gain=+3 dB", "American EQ/Peak 4 gain=+3 dB",
      "American Comp/Treshold=-36 dB", "American Comp/Release=60 ms", "Compressor/DRY/WET=50 %", "Compressor/Output=+8 dB"]),
    ("Bass DI", "Bass guitar DI: weight at 80 Hz, boxiness out, steady compression on the low end",
     ["--style", "american", "Mojo=50 %", "American EQ/High pass freq=30 Hz", "American EQ/Low shelf gain=+3 dB",
      "American EQ/Low shelf freq=80 Hz", "American EQ/Peak 2 gain=-3 dB", "American EQ/Peak 2 freq=500 Hz",
      "American Comp/Treshold=-24 dB", "American Comp/Release=150 ms", "Compressor/Output=+4.5 dB"]),
    ("Bass Warm", "Warm, round bass: British drive, German low shelf, slow German compressor",
     ["--style", "german", "Mojo Style=British", "Mojo=70 %", "German/Low shelf gain 60 Hz=+3 dB",
      "German/High shelf 10 kHz=-2 dB", "German Comp/Attack=30 ms", "German Comp/Release=300 ms", "German Comp/S/CHPF=OFF", "Compressor/Output=+2.5 dB"]),
    ("Gentle Glue", "Mix bus glue: 2:1 from a high threshold, slow attack, side chain high passed",
     ["--style", "british", "Mojo=20 %", "Equalizer/Enable=Off", "British Comp/Treshold=-14 dB",
      "British Comp/Ratio=2", "British Comp/Attack=30 ms", "British Comp/Release=300 ms", "British Comp/S/C HPF=250 HZ"]),
    ("Mix Bus German", "Mix bus, German style: a touch of air, slow compression that breathes with the song",
     ["--style", "german", "Mojo=25 %", "German/High shelf 10 kHz=+1.5 dB", "German Comp/Attack=30 ms",
      "German Comp/Release=800 ms", "German Comp/S/CHPF=120 Hz", "Compressor/Output=+2.5 dB"]),
    ("Aggressive", "Aggressive drive and squash for rock guitars and drums: hot preamp, 10:1, fast",
     ["--style", "british", "Mojo=90 %", "PREAMP/Input=+6 dB", "PREAMP/Output=-6 dB", "British/Peak  gain=+3 dB",
      "British/Peak freq=2 kHz", "British Comp/Treshold=-30 dB", "British Comp/Ratio=10", "British Comp/Attack=1 ms",
      "British Comp/Release=80 ms", "Compressor/Output=+8 dB"]),
    ("Acoustic Guitar", "Acoustic guitar: low rumble and boom out, sparkle at 7 kHz, light levelling",
     ["--style", "american", "Mojo=25 %", "American EQ/High pass freq=80 Hz", "American EQ/Peak 1 gain=-3 dB",
      "American EQ/Peak 4 gain=+2 dB", "American Comp/Treshold=-20 dB", "American Comp/Release=200 ms", "Compressor/Output=+1.5 dB"]),
    ("Piano Air", "Piano and keys: German air and a little low cut, gentle compression",
     ["--style", "german", "Mojo=20 %", "German/Low shelf gain 60 Hz=-2 dB", "German/High shelf 10 kHz=+3 dB",
      "German Comp/Attack=20 ms", "German Comp/Release=600 ms", "Compressor/Output=+2.5 dB"]),
    ("Lo-Fi Crunch", "Lo-fi effect: band limited to 200 Hz ... 6 kHz, driven and squashed",
     ["--style", "american", "Mojo=100 %", "American EQ/High pass freq=200 Hz", "American EQ/Low pass=6 kHz",
      "American Comp/Treshold=-36 dB", "American Comp/Release=60 ms", "Compressor/Output=+12 dB", "Volume OUT=+1.5 dB"]),
]


def capture(render, settings, target):
    command = [render, "--quiet", "--save-preset", target, "--list"]
    for setting in settings:
        if setting.startswith("--"):
            command.append(setting)
        elif command[-1] == "--style":
            command.append(setting)
        else:
            command += ["--set", setting]
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit("make_factory_presets: " + " ".join(command) + "\n" + result.stderr)
    # The attributes are named by number, which our settings reader takes and a strict XML parser
    # does not: they are read by pattern.
    with open(target) as f:
        return dict(re.findall(r'\s(\d+)="([^"]*)"', f.read()))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_factory_presets.py RENDER")
    render = sys.argv[1]
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "..", "..", "product", "data", "factory-presets.xml")
    lines = ['<?xml version="1.0" encoding="utf-8"?>',
             '<!-- The factory bank, written by tools/productdata/make_factory_presets.py from its table (the',
             '     knobs\' units); each preset\'s attributes are the MultiParameters\' positions by number. -->',
             "<FactoryPresets>"]
    with tempfile.TemporaryDirectory() as folder:
        for name, info, settings in PRESETS:
            values = capture(render, settings, os.path.join(folder, "p.preset"))
            attributes = " ".join('%s="%s"' % (k, values[k]) for k in sorted(values, key=int))
            lines.append('  <preset name="%s" info="%s"\n          %s/>' % (name, info, attributes))
    lines.append("</FactoryPresets>")
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")
    print("wrote", os.path.normpath(out), "with", len(PRESETS), "presets")


if __name__ == "__main__":
    main()
