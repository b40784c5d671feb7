#!/usr/bin/env python3
"""Kill runs: artpack pack and worldtool merge killed with SIGKILL at random
moments of their run, many times over, and what each kill left counted: a
mixed or broken set of outputs, staging folders and temporaries left behind,
and whether the next complete run clears them.

    tests/robustness/kill_runs.py BUILD_DIR WORK_DIR RUNS [SEED]

BUILD_DIR holds artpack, worldtool and make-sample-data; WORK_DIR is made
afresh (and left for a look afterwards).  A long run, outside the test
command; its figures are the ones docs/testing.md gives.
"""
import glob, hashlib, os, random, shutil, signal, subprocess, sys, time

bindir, work, kills = sys.argv[1], sys.argv[2], int(sys.argv[3])
random.seed(int(sys.argv[4]) if len(sys.argv) > 4 else 1)
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
def run(*a):
    subprocess.run(a, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
def digest(p):
    try:
        return hashlib.sha1(open(p, 'rb').read()).hexdigest()
    except FileNotFoundError:
        return None
sample, art, out = work + '/sample', work + '/art', work + '/out'
run(bindir + '/make-sample-data', sample)
run(bindir + '/artpack', 'unpack', sample, art)
NAMES = ['qordata.dat', 'monsters.dat', 'rope.dat']
sets = {}
for comp in (False, True):
    d = work + ('/exp-c' if comp else '/exp-u')
    run(bindir + '/artpack', 'pack', art, d, '--base', sample, *(['--compressed'] if comp else []))
    sets[tuple(digest(d + '/' + n) for n in NAMES)] = comp
os.makedirs(out)
run(bindir + '/artpack', 'pack', art, out, '--base', sample)

def leftovers(d, keep):
    return [n for n in os.listdir(d) if n not in keep]

def timed(cmd):
    t = time.time(); subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL); return time.time() - t

def kill_loop(label, cmd_for, check, keep, d, reset=None):
    span = max(timed(cmd_for(0)) for _ in range(3))
    if reset: reset()
    mixed = left_runs = killed = decided = 0
    most_left = 0
    for i in range(kills):
        if reset: reset()
        p = subprocess.Popen(cmd_for(i), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(random.uniform(0, span * 1.1))
        if p.poll() is None:
            p.send_signal(signal.SIGKILL); killed += 1
        p.wait()
        if not check():
            mixed += 1
            if glob.glob(d + '/.roomedit-set.*/.roomedit-journal'): decided += 1
        l = leftovers(d, keep)
        if l: left_runs += 1
        most_left = max(most_left, len(l))
    left_at_end = leftovers(d, keep)
    if reset: reset()
    subprocess.run(cmd_for(0), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    after = leftovers(d, keep)
    whole_at_end = check()
    print(f"{label}: {kills} runs, {killed} killed mid-run (run takes {span*1000:.0f} ms); "
          f"mixed/broken right after the kill {mixed} (of them with a journal to finish {decided}); whole after the next run {whole_at_end}; runs that left something {left_runs}; "
          f"left before the next complete run {len(left_at_end)}; left after it {len(after)} {after[:3]}")

def pack_cmd(i):
    return [bindir + '/artpack', 'pack', art, out, '--base', sample] + (['--compressed'] if i % 2 else [])
def pack_ok():
    return tuple(digest(out + '/' + n) for n in NAMES) in sets
kill_loop('artpack pack', pack_cmd, pack_ok, set(NAMES), out)

# merge: ours changed in one room, theirs in another
m = work + '/merge'; os.makedirs(m)
base = bytearray(68810); ours = bytearray(base); theirs = bytearray(base)
ours[5] = 7; theirs[2000] = 9
merged = bytearray(base); merged[5] = 7; merged[2000] = 9
open(m + '/base.rom', 'wb').write(base); open(m + '/ours.orig', 'wb').write(ours)
open(m + '/theirs.rom', 'wb').write(theirs)
good = {hashlib.sha1(bytes(ours)).hexdigest(), hashlib.sha1(bytes(merged)).hexdigest()}
def reset():
    shutil.copyfile(m + '/ours.orig', m + '/ours.rom')
def merge_cmd(i):
    return [bindir + '/worldtool', 'merge', m + '/base.rom', m + '/ours.rom', m + '/theirs.rom']
kill_loop('worldtool merge', merge_cmd, lambda: digest(m + '/ours.rom') in good,
          {'base.rom', 'ours.rom', 'ours.orig', 'theirs.rom'}, m, reset)
