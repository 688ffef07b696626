# Damaged Access files against lexora-cli, as a whole process: N variants of
# one Access file from a fixed seed (even ones with 256 random bit flips, odd
# ones cut at a random length), each imported with import-access into a copy
# of a dictionary database. Prints how many succeeded, how many ended with a
# clear error (status 2), how many died otherwise, the longest and median
# times, how many printed anything but lexora-cli's own one-line messages,
# whether any Access file was changed, and how many successes equal the
# import of the undamaged file.
#
#   BASE_DB=build/data/Lexora.mdb python3 bench/damaged_access.py build/lexora-cli \
#       ../shared/corpus/access/arabic-text.accdb "Asset Items" Make Model 200 13
import os, random, subprocess, sys, time, tempfile, shutil, statistics
cli, src, table, hw, tr, n, seed = sys.argv[1:8]
n, seed = int(n), int(seed)
data = open(src, 'rb').read()
rng = random.Random(seed)
work = tempfile.mkdtemp()
# the database every variant is imported into, copied afresh each time
base = os.path.join(work, 'base.mdb')
shutil.copy(os.environ['BASE_DB'], base)
results = {'ok': 0, 'error': 0, 'crash': 0}
def imported(accdb, db):
    shutil.copy(base, db)
    p = subprocess.run([cli, '--db', db, 'import-access', accdb, '--table', table, '--headword', hw,
                        '--translation', tr, '--into', 'Lisan'], capture_output=True)
    return p
clean_db = os.path.join(work, 'clean.mdb')
assert imported(src, clean_db).returncode == 0
clean = subprocess.run([cli, '--db', clean_db, 'export', 'Lisan'], capture_output=True).stdout
same = 0
times = []; raw = 0; slow = 0; changed = 0
for i in range(n):
    b = bytearray(data)
    if i % 2 == 0:
        for _ in range(256):
            p = rng.randrange(len(b)); b[p] ^= 1 << rng.randrange(8)
    else:
        b = b[:rng.randrange(len(b))]
    f = os.path.join(work, 'v.accdb'); open(f, 'wb').write(b)
    db = os.path.join(work, 'db.mdb'); shutil.copy(base, db)
    t = time.monotonic()
    p = subprocess.run([cli, '--db', db, 'import-access', f, '--table', table, '--headword', hw,
                        '--translation', tr, '--into', 'Lisan'], capture_output=True)
    dt = time.monotonic() - t; times.append(dt)
    if dt > 10: slow += 1
    err = p.stderr.decode('utf-8', 'replace')
    lines = [l for l in err.splitlines() if l.strip()]
    if any(not l.startswith('lexora-cli: ') for l in lines): raw += 1
    if open(f, 'rb').read() != bytes(b): changed += 1
    if p.returncode == 0:
        results['ok'] += 1
        same += subprocess.run([cli, '--db', db, 'export', 'Lisan'], capture_output=True).stdout == clean
    elif p.returncode == 2: results['error'] += 1
    else: results['crash'] += 1; print('status', p.returncode, err[:200])
print(results, 'max %.2fs median %.2fs' % (max(times), statistics.median(times)),
      'over 10 s:', slow, 'raw library lines:', raw, 'access file changed:', changed, 'ok and identical to the clean import:', same)
shutil.rmtree(work)
