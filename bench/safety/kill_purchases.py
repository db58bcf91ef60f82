#!/usr/bin/env python3
# Kills the game at random moments while a script buys skins, restarts it,
# and counts runs whose restart shows a mixed state: a worn skin not owned,
# gold that does not match the skins owned, or a purchase left pending.
#   python3 bench/safety/kill_purchases.py build/hookline RUNS [SEED]
# The prices are read from the shop's catalogues in the assets the game runs with.
import json, os, random, shutil, signal, sqlite3, subprocess, sys, tempfile, time

binary, runs = os.path.abspath(sys.argv[1]), int(sys.argv[2])
start_gold = 5000.0
script = "".join(f"{0.1 + 0.1 * i:.2f} click {b}\n" for i, b in enumerate(
    ["OpenShop", "HookSkin1", "ChainSkin1", "HookSkin2", "ChainSkin2", "HookSkin3", "ChainSkin3"]))
rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 1)
root = tempfile.mkdtemp(prefix="hl-kill-")
assets = os.environ.get("HOOKLINE_ASSETS",
                        os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets"))
env = {"HOME": root, "PATH": "/usr/bin:/bin", "HOOKLINE_ASSETS": os.path.abspath(assets)}

def costs(catalogue):
    with open(os.path.join(assets, "shop", catalogue)) as f:
        return [skin["Cost"] for skin in sorted(json.load(f)["skins"], key=lambda s: s["Number"])]

hook_cost, chain_cost = costs("hook_skins.json"), costs("chain_skins.json")

def run(args):
    return subprocess.run([binary] + args, cwd=root, env=env, capture_output=True, text=True)

with open(os.path.join(root, "buy.txt"), "w") as f:
    f.write(script)
# A fresh data folder holding only the starting gold.
def fresh():
    shutil.rmtree(os.path.join(root, "data"), ignore_errors=True)
    return run(["--headless", "--seconds", "0", "--data-dir", "data", "--set-pref", f"Gold={start_gold}"])

# How long a whole scripted run takes, to spread the kills over it.
t0 = time.monotonic()
fresh()
run(["--headless", "--seconds", "1", "--data-dir", "data", "--input", "buy.txt"])
whole = time.monotonic() - t0

mixed, killed, reasons = 0, 0, {}
for i in range(runs):
    data = os.path.join(root, "data")
    r = fresh()
    assert r.returncode == 0, r.stderr
    p = subprocess.Popen([binary, "--headless", "--seconds", "1", "--data-dir", "data", "--input",
                          "buy.txt"], cwd=root, env=env, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL)
    time.sleep(rng.uniform(0, whole))
    if p.poll() is None:
        p.send_signal(signal.SIGKILL)
        killed += 1
    p.wait()
    r = run(["--headless", "--seconds", "0.1", "--data-dir", "data", "--dump", "d.jsonl"])
    why = []
    if r.returncode != 0:
        why.append("restart failed: " + r.stderr.strip())
    else:
        prefs = json.loads(open(os.path.join(root, "d.jsonl")).readlines()[-1])["prefs"]
        owned = json.load(open(os.path.join(data, "SaveButtonHook.json")))
        hooks = [e["Active"] for e in owned["ButtonModelsHook"]]
        chains = [e["Active"] for e in owned["ButtonModelsChein"]]
        worn_h, worn_c = prefs.get("NumberHook", 0), prefs.get("NumberChein", 0)
        if hooks[worn_h] != 1: why.append("worn hook not owned")
        if chains[worn_c] != 1: why.append("worn chain not owned")
        spent = sum(c for c, a in zip(hook_cost, hooks) if a == 1) + \
                sum(c for c, a in zip(chain_cost, chains) if a == 1)
        if abs(prefs.get("Gold", 0) - (start_gold - spent)) > 0.01: why.append("gold does not match")
        db = sqlite3.connect(os.path.join(data, "prefs.sqlite3"))
        try:
            if db.execute("SELECT count(*) FROM game_store WHERE key = 'pendingPurchase'").fetchone()[0]:
                why.append("purchase still pending")
        except sqlite3.OperationalError:
            pass  # a build without the game's own store
        db.close()
    if why:
        mixed += 1
        for w in why: reasons[w] = reasons.get(w, 0) + 1
print(f"runs {runs}, killed before the end {killed}, mixed states {mixed}, whole run {whole*1000:.0f} ms")
for w, n in reasons.items(): print(f"  {n}: {w}")
shutil.rmtree(root)
