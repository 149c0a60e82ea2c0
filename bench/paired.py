"""Paired timing for the side-by-side scripts: ours and the other tool do the same work, both as
whole processes or both in one benchmark program, alternated round by round so that a change in
the machine's load hits both alike. Each round gives one ratio ours / theirs; the report gives the
minimum and the median of these paired ratios (below 1: we are faster)."""
import json
import os
import statistics
import subprocess
import time


def alternate(commands, rounds, env=None, warmup=1):
    """Wall times in seconds of each named whole-process command, run in turns: round r runs
    every command once, in an order that flips every round. Returns {name: [seconds per round]}."""
    names = list(commands)
    times = {name: [] for name in names}
    for r in range(-warmup, rounds):
        order = names if r % 2 == 0 else names[::-1]
        for name in order:
            start = time.perf_counter()
            subprocess.run(commands[name], check=True, env=env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
            elapsed = time.perf_counter() - start
            if r >= 0:
                times[name].append(elapsed)
    return times


def benchmark_pairs(binary, names, repetitions, env=None, prefix=()):
    """Real times in seconds of the named Google Benchmark cases of one program, their
    repetitions interleaved at random (--benchmark_enable_random_interleaving). Returns
    {name: [seconds per repetition]}, paired by repetition index. prefix goes before the program
    (for example ['taskset', '-c', '0-1'])."""
    pattern = '^(' + '|'.join(names) + ')$'
    out = subprocess.run([*prefix, binary, f'--benchmark_filter={pattern}',
                          f'--benchmark_repetitions={repetitions}',
                          '--benchmark_enable_random_interleaving=true',
                          '--benchmark_format=json'],
                         check=True, capture_output=True, text=True, env=env).stdout
    scale = {'ns': 1e-9, 'us': 1e-6, 'ms': 1e-3, 's': 1.0}
    times = {name: {} for name in names}
    for b in json.loads(out)['benchmarks']:
        if b.get('run_type') != 'iteration':
            continue
        times[b['run_name']][b.get('repetition_index', 0)] = b['real_time'] * scale[b['time_unit']]
    return {name: [t[i] for i in sorted(t)] for name, t in times.items()}


def ratios(ours, theirs):
    return [o / t for o, t in zip(ours, theirs)]


def report(label, ours, theirs, target=None):
    """Prints one line: both medians and the minimum and median of the paired ratios."""
    r = ratios(ours, theirs)
    line = (f'{label:34} ours {statistics.median(ours) * 1000:8.1f} ms  '
            f'theirs {statistics.median(theirs) * 1000:8.1f} ms  '
            f'ratio min {min(r):5.3f}  median {statistics.median(r):5.3f}  ({len(r)} pairs)')
    if target is not None:
        line += f'  target <= {target}: {"met" if statistics.median(r) <= target else "NOT met"}'
    print(line)
    return min(r), statistics.median(r)
