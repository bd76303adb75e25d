#!/usr/bin/env python3
"""Lists the longest function definitions of the C++ sources, tests, benches and
scripts left out: scripts/longest-functions.py [TREE] [COUNT]. A definition starts at
a signature line at column 0; its body runs from a "{" line at column 0 to the next
"}" line at column 0, which is how the project's .clang-format lays functions out."""
import subprocess, sys, re
root = sys.argv[1] if len(sys.argv) > 1 else "."
n = int(sys.argv[2]) if len(sys.argv) > 2 else 15
files = subprocess.run(['git', '-C', root, 'ls-files', '*.cpp', '*.h'], capture_output=True, text=True).stdout.split()
out = []
for f in files:
    if f.startswith(('tests/', 'bench/', 'scripts/')):
        continue
    lines = open(f'{root}/{f}', encoding='utf-8').read().split('\n')
    i = 0
    while i < len(lines):
        if lines[i] == '{' and i > 0:
            j = i - 1
            while j > 0 and (lines[j][:1] in (' ', '\t', ':', ',') or lines[j] == ''):
                j -= 1
            sig = lines[j]
            k = i + 1
            while k < len(lines) and lines[k] != '}' and not lines[k].startswith('};'):
                k += 1
            if not re.match(r'(class|struct|enum|namespace|union)\b', sig) and '(' in sig and '=' not in sig.split('(')[0]:
                name = re.search(r'([\w:~]+)\s*\(', sig)
                out.append((k - j + 1, f, name.group(1) if name else sig.strip()))
            i = k
        i += 1
out.sort(reverse=True)
for length, f, name in out[:n]:
    print(f'{length:5d}  {name}  ({f})')
