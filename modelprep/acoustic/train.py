"""Train the CTC acoustic network on the voices made by gen_data.py.

usage: train.py DATA_DIR BANK.npy OUT_DIR --minutes 80 [--threads 3]
Runs for a fixed wall-clock budget (the learning rate follows it), exports
OUT_DIR/acoustic.onnx at every checkpoint and logs dev greedy phone errors.
"""
import argparse
import glob
import json
import os
import sys
import time

import numpy as np
import torch
from torch import nn

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import augment  # noqa: E402
import model  # noqa: E402

BLANK = 33


class Voices(torch.utils.data.IterableDataset):
    """Endless stream of batches of augmented voices, about `seconds` of audio each."""

    def __init__(self, items, bank_path, seconds, seed):
        self.items, self.bank_path, self.seconds, self.seed = items, bank_path, seconds, seed

    def __iter__(self):
        info = torch.utils.data.get_worker_info()
        rng = np.random.default_rng(self.seed + (info.id if info else 0))
        bank = np.load(self.bank_path, mmap_mode="r")
        audio = {}
        while True:
            # Bucket: sample 256 items, sort by length, cut into batches.
            pick = [self.items[i] for i in rng.integers(0, len(self.items), 256)]
            pick.sort(key=lambda it: it[2] - it[1])
            batches, cur, total = [], [], 0
            for it in pick:
                cur.append(it)
                total += (it[2] - it[1]) / 16000
                if total >= self.seconds:
                    batches.append(cur)
                    cur, total = [], 0
            rng.shuffle(batches)
            for b in batches:
                xs, ys = [], []
                for shard, a, z, ids in b:
                    if shard not in audio:
                        audio[shard] = np.load(shard, mmap_mode="r")
                    v = audio[shard][a:z].astype(np.float32) / 32768
                    xs.append(augment.augment(v, rng, bank))
                    ys.append(ids)
                yield collate(xs, ys)


def collate(xs, ys):
    n = max(x.size for x in xs)
    x = np.zeros((len(xs), n), np.float32)
    for i, v in enumerate(xs):
        x[i, :v.size] = v
    frames = torch.tensor([v.size // model.HOP for v in xs])
    targets = torch.tensor([t for y in ys for t in y])
    lengths = torch.tensor([len(y) for y in ys])
    return torch.from_numpy(x), frames, targets, lengths


def load_items(data):
    items = []
    for lab in sorted(glob.glob(os.path.join(data, "labels*.json"))):
        shard = lab.replace("labels", "audio").replace(".json", ".npy")
        meta = json.load(open(lab))
        off = meta["offsets"]
        for i, ids in enumerate(meta["labels"]):
            items.append((shard, off[i], off[i + 1], ids))
    return items


def greedy_errors(logits, frames, targets, lengths):
    """Edit distance of the greedy CTC decoding against the targets."""
    errs, total, pos = 0, 0, 0
    best = logits.argmax(-1)
    for b in range(best.shape[0]):
        seq, last = [], -1
        for s in best[b, :frames[b]].tolist():
            if s != last and s != BLANK:
                seq.append(s)
            last = s
        ref = targets[pos:pos + lengths[b]].tolist()
        pos += lengths[b]
        d = list(range(len(seq) + 1))
        for i, r in enumerate(ref, 1):
            prev, d[0] = d[0], i
            for j, h in enumerate(seq, 1):
                prev, d[j] = d[j], min(d[j] + 1, d[j - 1] + 1, prev + (r != h))
        errs += d[-1]
        total += len(ref)
    return errs, total


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("data")
    ap.add_argument("bank")
    ap.add_argument("out")
    ap.add_argument("--minutes", type=float, default=80)
    ap.add_argument("--threads", type=int, default=3)
    ap.add_argument("--lr", type=float, default=2e-3)
    ap.add_argument("--batch-seconds", type=float, default=120)
    ap.add_argument("--checkpoint-minutes", type=float, default=10)
    ap.add_argument("--resume", default="")
    a = ap.parse_args()
    torch.set_num_threads(a.threads)
    torch.manual_seed(0)
    os.makedirs(a.out, exist_ok=True)

    items = load_items(a.data)
    ndev = min(150, len(items) // 10)
    dev, train = items[:ndev], items[ndev:]
    print(f"{len(train)} training voices, {len(dev)} dev", flush=True)
    loader = torch.utils.data.DataLoader(Voices(train, a.bank, a.batch_seconds, 7), batch_size=None,
                                         num_workers=1, prefetch_factor=4)
    dev_rng = np.random.default_rng(99)
    bank = np.load(a.bank, mmap_mode="r")
    dev_batch = collate([augment.augment(np.load(s, mmap_mode="r")[x:z].astype(np.float32) / 32768, dev_rng, bank)
                         for s, x, z, _ in dev], [d[3] for d in dev])

    net = model.AcousticNet()
    if a.resume:
        net.load_state_dict(torch.load(a.resume))
    opt = torch.optim.AdamW(net.parameters(), lr=a.lr, weight_decay=1e-2)
    ctc = nn.CTCLoss(blank=BLANK, zero_infinity=True)
    budget = a.minutes * 60
    t0 = time.time()
    last_ckpt = t0
    step, seen, run_loss = 0, 0.0, 0.0
    for x, frames, targets, lengths in loader:
        frac = (time.time() - t0) / budget
        if frac >= 1:
            break
        warm = min(1.0, (time.time() - t0) / 240)
        lr = a.lr * warm * (0.03 + 0.97 * 0.5 * (1 + np.cos(np.pi * frac)))
        for g in opt.param_groups:
            g["lr"] = lr
        net.train()
        logits = net(x, frames)
        logp = logits.log_softmax(-1).transpose(0, 1)
        loss = ctc(logp, targets, frames, lengths)
        opt.zero_grad()
        loss.backward()
        nn.utils.clip_grad_norm_(net.parameters(), 5.0)
        opt.step()
        step += 1
        seen += float(frames.sum()) * model.HOP / 16000
        run_loss = 0.98 * run_loss + 0.02 * float(loss) if step > 1 else float(loss)
        if step % 25 == 0:
            print(f"step {step} t {time.time() - t0:.0f}s audio {seen / 3600:.2f}h lr {lr:.2e} loss {run_loss:.3f}",
                  flush=True)
        if time.time() - last_ckpt > a.checkpoint_minutes * 60:
            checkpoint(net, dev_batch, a.out, step)
            last_ckpt = time.time()
    checkpoint(net, dev_batch, a.out, step)
    print("done", flush=True)


def checkpoint(net, dev_batch, out, step):
    net.eval()
    x, frames, targets, lengths = dev_batch
    with torch.no_grad():
        errs, total = 0, 0
        for i in range(0, x.shape[0], 25):
            sl = slice(i, i + 25)
            lo = net(x[sl], frames[sl])
            pos = int(lengths[:i].sum())
            e, t = greedy_errors(lo, frames[sl], targets[pos:pos + int(lengths[sl].sum())], lengths[sl])
            errs += e
            total += t
    torch.save(net.state_dict(), os.path.join(out, "acoustic.pt"))
    model.export(net, os.path.join(out, "acoustic.onnx"))
    print(f"checkpoint step {step}: dev label error rate {errs / total:.3f}", flush=True)


if __name__ == "__main__":
    main()
