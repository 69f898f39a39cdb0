#!/usr/bin/env python3
"""Writes the list of functions a block of the strip runs, for the link of Corvane.so to lay together.

usage: tools/hot-order.py BUILD_DIR [OUT]     (./build.sh hotorder runs it on build-release)
       tools/hot-order.py --check MODULE [LIST]  (a test: the module's functions lie in the list's order)

BUILD_DIR is a Release build holding tools/render/render, bench/YPeerBench and product/Corvane.so;
OUT defaults to product/module/Corvane.order. Under callgrind, counting only what the blocks run:
  - the render tool on two seconds of noise, the strip at its defaults and in each console style, at
    256- and 64-frame blocks;
  - YPeerBench's chain through the module's VST2 entry, and its strip with every slot bypassed.
Each runs at the AVX2 and the SSE tier. valgrind cannot run AVX-512, so that tier's functions are the
AVX2 tier's, named in its namespace: the two tiers' kernels are built from one source.

The list is the shared functions first, then each tier's own, since a process runs one tier only;
within each group the most instructions first. The VST3 entry's few functions of its own are added by
name: no program here drives the VST3 module block by block. A list gone stale costs only speed: the
link skips names the build no longer has and leaves new functions where the compiler put them.
"""
import collections
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
RENDER_BLOCK = "_ZN11YRenderHost12ProcessBlockE*"
VST2_BLOCK = "_ZN22YAudioPluginVSTAdapter16processReplacingEPPfS1_i"
STYLES = [None, "british", "american", "german"]
BLOCKS = [256, 64]
TIERS = ["AVX2", "SSE"]
TIER_NAMESPACES = [("AVX2", "9tier_avx2"), ("AVX-512", "11tier_avx512"), ("SSE", "8tier_sse")]
VST3_ENTRY = ("YAudioPluginVST3Adapter::process(", "non-virtual thunk to YAudioPluginVST3Adapter::process(",
              "YAudioPluginVST3Adapter::ProcessBuses(", "YAudioPluginVST3Adapter::ReadTransport(")


def Fail(message):
    sys.stderr.write("hot-order: " + message + "\n")
    sys.exit(1)


def SelfCosts(path):
    """Instructions per function (mangled name) of a callgrind file, calls' inclusive costs left out."""
    names, costs = {}, collections.Counter()
    function, after_calls = None, False
    with open(path) as f:
        for line in f:
            if line.startswith(("fn=", "cfn=")):
                m = re.match(r"c?fn=\((\d+)\)(?: (.*))?", line.rstrip("\n"))
                if m.group(2):
                    names[m.group(1)] = m.group(2)
                if line.startswith("fn="):
                    function = names[m.group(1)]
                continue
            if line.startswith("calls="):
                after_calls = True
                continue
            if line[:1].isdigit() or line[:1] in "+-*":
                if after_calls:
                    after_calls = False
                    continue
                parts = line.split()
                if len(parts) >= 2 and function is not None:
                    costs[function] += int(parts[-1])
    return costs


def Callgrind(command, toggles, tier):
    with tempfile.NamedTemporaryFile(prefix="hot-order.", suffix=".cg", delete=False) as out:
        path = out.name
    try:
        args = ["valgrind", "--tool=callgrind", "--demangle=no", "--collect-atstart=no",
                "--callgrind-out-file=" + path] + ["--toggle-collect=" + t for t in toggles] + command
        env = dict(os.environ, YDSP_TIER=tier)
        run = subprocess.run(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if run.returncode != 0:
            Fail("%s failed:\n%s" % (" ".join(command), run.stderr[-2000:]))
        return SelfCosts(path)
    finally:
        os.unlink(path)


def TierOf(name):
    for tier, namespace in TIER_NAMESPACES:
        if re.search(r"(?<![0-9])" + namespace, name):
            return tier
    return None


def FunctionSymbols(module, demangle=False):
    """The module's function symbols as nm lists them: (address, name) pairs, demangled if asked."""
    listing = subprocess.run(["nm", "--defined-only"] + (["-C"] if demangle else []) + [module],
                             capture_output=True, text=True, check=True).stdout
    symbols = []
    for line in listing.splitlines():
        parts = line.split(" ", 2)
        if len(parts) == 3 and parts[1] in "tTwW":
            symbols.append((int(parts[0], 16), parts[2]))
    return symbols


def ModuleSymbols(module):
    """The module's function symbols: mangled name -> demangled name (nm lists both in one order)."""
    return {m: d for (_, m), (_, d) in zip(FunctionSymbols(module), FunctionSymbols(module, demangle=True))}


def Check(module, listed):
    """Fails unless the listed functions the module has lie at rising addresses, in the list's order."""
    first = {}
    for address, name in FunctionSymbols(module):
        first.setdefault(name, address)
    with open(listed) as f:
        names = [n.strip() for n in f if n.strip() and not n.startswith("#")]
    present = [n for n in names if n in first]
    if not present:
        Fail("%s has none of the %d functions %s lists" % (module, len(names), listed))
    for before, after in zip(present, present[1:]):
        if first[after] <= first[before]:
            Fail("%s is not laid out in the list's order: %s lies before %s" % (module, after, before))
    print("hot-order: %d of the %d listed functions lie in order" % (len(present), len(names)))


def main():
    if len(sys.argv) in (3, 4) and sys.argv[1] == "--check":
        Check(sys.argv[2], sys.argv[3] if len(sys.argv) == 4 else os.path.join(ROOT, "product", "module", "Corvane.order"))
        return
    if len(sys.argv) not in (2, 3):
        Fail("usage: tools/hot-order.py BUILD_DIR [OUT]")
    build = os.path.abspath(sys.argv[1])
    out = sys.argv[2] if len(sys.argv) == 3 else os.path.join(ROOT, "product", "module", "Corvane.order")
    render = os.path.join(build, "tools", "render", "render")
    peers = os.path.join(build, "bench", "YPeerBench")
    module = os.path.join(build, "product", "Corvane.so")
    for f in (render, peers, module):
        if not os.access(f, os.X_OK if f != module else os.R_OK):
            Fail(f + " is missing: build render, YPeerBench and Corvane in Release first")
    symbols = ModuleSymbols(module)

    costs = {tier: collections.Counter() for tier in TIERS}
    with tempfile.TemporaryDirectory(prefix="hot-order.") as work:
        noise = os.path.join(work, "noise.wav")
        subprocess.run([sys.executable, os.path.join(HERE, "host-check-audio.py"), "generate", noise, "--seconds", "2"],
                       check=True, stdout=subprocess.DEVNULL)
        for tier in TIERS:
            for style in STYLES:
                for block in BLOCKS:
                    command = [render, "--quiet", "--block", str(block)]
                    if style:
                        command += ["--style", style]
                    command += [noise, os.path.join(work, "out.wav")]
                    costs[tier].update(Callgrind(command, [RENDER_BLOCK], tier))
            costs[tier].update(Callgrind([peers, module, "--assume-missing", "--one-tier", "--block", "256", "--rounds", "1"],
                                         [VST2_BLOCK, RENDER_BLOCK], tier))

    # Only the module's own functions; a function's clones ('2 and the like are callgrind's cycles).
    shared = collections.Counter()
    own = {tier: collections.Counter() for tier, _ in TIER_NAMESPACES}
    for tier in TIERS:
        for name, cost in costs[tier].items():
            name = name.split("'")[0]
            if name not in symbols or cost <= 0:
                continue
            tier_of = TierOf(name)
            if tier_of is None:
                shared[name] += cost
            else:
                own[tier_of][name] += cost
    for name, cost in list(own["AVX2"].items()):
        wide = re.sub(r"(?<![0-9])9tier_avx2", "11tier_avx512", name)
        if wide in symbols:
            own["AVX-512"][wide] += cost
    entry = [m for m, d in sorted(symbols.items()) if d.startswith(VST3_ENTRY) and m not in shared]

    def Ranked(counter):
        return [name for name, _ in sorted(counter.items(), key=lambda x: (-x[1], x[0]))]

    order = Ranked(shared) + entry
    listed = set(order)
    for tier, _ in TIER_NAMESPACES:
        for name in Ranked(own[tier]):
            if name not in listed:
                order.append(name)
                listed.add(name)
    with open(out, "w") as f:
        f.write("# The functions a block of the strip runs, in the order the link of Corvane.so lays them out.\n"
                "# Written by tools/hot-order.py (./build.sh hotorder), which says how; not edited by hand.\n")
        f.write("\n".join(order) + "\n")
    print("%s: %d functions (%d shared, %d AVX2, %d AVX-512, %d SSE)" % (
        os.path.relpath(out, ROOT), len(order), len(shared) + len(entry), len(own["AVX2"]), len(own["AVX-512"]),
        len(own["SSE"])))


if __name__ == "__main__":
    main()
