"""Train the CTC acoustic network on the voices made by gen_data.py.

usage: train.py DATA_DIR BANK.npy OUT_DIR --minutes 80 [--threads 3]
Runs for a fixed wall-clock budget (the learning rate follows it), exports
OUT_DIR/acoustic.onnx at every checkpoint and logs dev greedy phone errors.

Word boundaries: CTC alone puts "|" anywhere in the silence between two
words, often right after the word before; the aligner then starts the next
word at the middle of the blank that is left, up to half the gap early. So
"|" is taught to mean "silence just before a word starts": frames with
known times are taught directly (cross-entropy) besides CTC: the last 0.8 s
(--lead-in) of silence before each sung word but the first is "|", other silence between
and after words is blank, and a word's first two frames are its first phone.
A network that sees about a second either way can tell that locally. Before
the first word CTC wants blank where the frames look like any other lead-in,
so after a rest longer than the network can see, the two pull against each
other and the word may start up to about half the lead-in early. Songs rest
longer than the voices do, so some rests are lengthened at training time.

Fine-tuning (--init-onnx models/data/acoustic.onnx --real work/real): starts
from an exported network (its batch norms folded, so they stay frozen) and
adds real recordings as backing, raw and as the separation's vocal stem
(real_bank.py, augment.py), so that instruments alone read as blank.
"""
import argparse
import glob
import json
import os
import shutil
import sys
import time

import numpy as np
import torch
from torch import nn

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import augment  # noqa: E402
import model  # noqa: E402
from khmer_voice import BLANK, RATE, SEPARATOR  # noqa: E402

IGNORE = -100
MARGIN = 320  # samples kept clear of a word's edges when labelling silence
LEAD_IN = [12800]  # samples of silence before a word that are "|" (--lead-in)


class Voices(torch.utils.data.IterableDataset):
    """Endless stream of batches of augmented voices, about `seconds` of audio each."""

    def __init__(self, items, bank_path, seconds, seed, real=""):
        self.items, self.bank_path, self.seconds, self.seed, self.real = items, bank_path, seconds, seed, real

    def __iter__(self):
        info = torch.utils.data.get_worker_info()
        rng = np.random.default_rng(self.seed + (info.id if info else 0))
        bank = np.load(self.bank_path, mmap_mode="r")
        real = load_real(self.real)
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
                xs, ys, ws = [], [], []
                for shard, a, z, ids, spans in b:
                    if shard not in audio:
                        audio[shard] = np.load(shard, mmap_mode="r")
                    v = audio[shard][a:z].astype(np.float32) / 32768
                    if spans and rng.random() < 0.5:
                        v, spans = lengthen_rest(v, spans, rng)
                    xs.append(augment.augment(v, rng, bank, real))
                    ys.append(ids)
                    ws.append(spans)
                yield collate(xs, ys, ws)


def load_real(prefix):
    """The paired banks of real_bank.py (mix, separated vocal stem or None), or None."""
    if not prefix:
        return None
    sep = prefix + ".sep.npy"
    return (np.load(prefix + ".mix.npy", mmap_mode="r"),
            np.load(sep, mmap_mode="r") if os.path.exists(sep) else None)


REST_SECONDS = [1.0, 6.0]  # shortest and longest rest inserted


def lengthen_rest(v, spans, rng):
    """Insert 1-6 s (REST_SECONDS) of silence before the first word, between two words or
    after the last (accompaniment and noise are added over it afterwards)."""
    w = int(rng.integers(-1, len(spans)))
    at = 0 if w < 0 else v.size if w == len(spans) - 1 else (spans[w][1] + spans[w + 1][0]) // 2
    extra = int(rng.uniform(*REST_SECONDS) * RATE)
    v = np.concatenate([v[:at], np.zeros(extra, np.float32), v[at:]])
    return v, [[a + extra * (a >= at), b + extra * (b >= at)] for a, b in spans]


def first_phones(ids):
    """The first label of every word of a target sequence."""
    return [ids[0]] + [ids[i + 1] for i, t in enumerate(ids[:-1]) if t == SEPARATOR]


def frame_labels(frames, ids, spans):
    """Per-frame labels where the word times say what a frame is (IGNORE
    elsewhere). Frame k is centred on sample 320k + 160."""
    lab = np.full(frames, IGNORE, np.int64)
    if not spans:
        return lab
    centre = np.arange(frames) * model.HOP + model.HOP // 2
    ends = [end for _, end in spans]
    starts = [start for start, _ in spans[1:]] + [1 << 62]
    for end, start in zip(ends, starts):
        silence = (centre >= end + MARGIN) & (centre <= start - MARGIN)
        lab[silence] = BLANK
        lab[silence & (centre >= start - LEAD_IN[0])] = SEPARATOR
    for (start, end), phone in zip(spans, first_phones(ids)):
        lab[(centre >= start) & (centre < min(start + 2 * model.HOP, end))] = phone
    return lab


def collate(xs, ys, ws):
    n = max(x.size for x in xs)
    x = np.zeros((len(xs), n), np.float32)
    for i, v in enumerate(xs):
        x[i, :v.size] = v
    frames = torch.tensor([v.size // model.HOP for v in xs])
    targets = torch.tensor([t for y in ys for t in y])
    lengths = torch.tensor([len(y) for y in ys])
    labels = np.full((len(xs), n // model.HOP), IGNORE, np.int64)
    for i, (y, w) in enumerate(zip(ys, ws)):
        labels[i, :int(frames[i])] = frame_labels(int(frames[i]), y, w)
    return torch.from_numpy(x), frames, targets, lengths, torch.from_numpy(labels)


def load_items(data):
    items = []
    for lab in sorted(glob.glob(os.path.join(data, "labels*.json"))):
        shard = lab.replace("labels", "audio").replace(".json", ".npy")
        meta = json.load(open(lab))
        off = meta["offsets"]
        words = meta.get("words") or [[] for _ in meta["labels"]]
        for i, ids in enumerate(meta["labels"]):
            items.append((shard, off[i], off[i + 1], ids, words[i]))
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
    ap.add_argument("--init-onnx", default="", help="start from this exported network (norms frozen)")
    ap.add_argument("--real", default="", help="prefix of real_bank.py's banks: real recordings as backing")
    ap.add_argument("--longest-rest", type=float, default=6.0, help="seconds")
    ap.add_argument("--frame-weight", type=float, default=0.5, help="weight of the per-frame cross-entropy")
    ap.add_argument("--lead-in", type=float, default=0.8, help="seconds of silence before a word taught as \"|\"")
    a = ap.parse_args()
    torch.set_num_threads(a.threads)
    REST_SECONDS[1] = a.longest_rest
    LEAD_IN[0] = int(a.lead_in * RATE)
    torch.manual_seed(0)
    os.makedirs(a.out, exist_ok=True)

    items = load_items(a.data)
    ndev = min(150, len(items) // 10)
    dev, train = items[:ndev], items[ndev:]
    print(f"{len(train)} training voices, {len(dev)} dev", flush=True)
    loader = torch.utils.data.DataLoader(Voices(train, a.bank, a.batch_seconds, 7, a.real), batch_size=None,
                                         num_workers=1, prefetch_factor=4)
    dev_rng = np.random.default_rng(99)
    bank = np.load(a.bank, mmap_mode="r")
    real = load_real(a.real)
    dev_batch = collate([augment.augment(np.load(s, mmap_mode="r")[x:z].astype(np.float32) / 32768, dev_rng, bank, real)
                         for s, x, z, _, _ in dev], [d[3] for d in dev], [d[4] for d in dev])

    net = model.AcousticNet()
    if a.resume:
        net.load_state_dict(torch.load(a.resume))
    if a.init_onnx:
        model.load_onnx(net, a.init_onnx)
    opt = torch.optim.AdamW(net.parameters(), lr=a.lr, weight_decay=1e-2)
    ctc = nn.CTCLoss(blank=BLANK, zero_infinity=True)
    framewise = nn.CrossEntropyLoss(ignore_index=IGNORE)
    budget = a.minutes * 60
    t0 = time.time()
    last_ckpt = t0
    step, seen, run_loss = 0, 0.0, 0.0
    for x, frames, targets, lengths, labels in loader:
        frac = (time.time() - t0) / budget
        if frac >= 1:
            break
        warm = min(1.0, (time.time() - t0) / 240)
        lr = a.lr * warm * (0.03 + 0.97 * 0.5 * (1 + np.cos(np.pi * frac)))
        for g in opt.param_groups:
            g["lr"] = lr
        net.train()
        if a.init_onnx:
            model.freeze_norms(net)
        logits = net(x, frames)
        logp = logits.log_softmax(-1).transpose(0, 1)
        loss = ctc(logp, targets, frames, lengths)
        if a.frame_weight > 0 and bool((labels != IGNORE).any()):
            loss = loss + a.frame_weight * framewise(logits.reshape(-1, logits.shape[-1]), labels.reshape(-1))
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
    x, frames, targets, lengths, labels = dev_batch
    with torch.no_grad():
        errs, total, lead_hits, leads = 0, 0, 0, 0
        for i in range(0, x.shape[0], 25):
            sl = slice(i, i + 25)
            lo = net(x[sl], frames[sl])
            pos = int(lengths[:i].sum())
            e, t = greedy_errors(lo, frames[sl], targets[pos:pos + int(lengths[sl].sum())], lengths[sl])
            errs += e
            total += t
            lead = labels[sl, :lo.shape[1]] == SEPARATOR
            lead_hits += int((lo.argmax(-1)[lead] == SEPARATOR).sum())
            leads += int(lead.sum())
    torch.save(net.state_dict(), os.path.join(out, "acoustic.pt"))
    model.export(net, os.path.join(out, "acoustic.onnx"))
    shutil.copyfile(os.path.join(out, "acoustic.onnx"), os.path.join(out, f"acoustic-{step}.onnx"))
    print(f"checkpoint step {step}: dev label error rate {errs / total:.3f}, "
          f"lead-in frames read as \"|\" {lead_hits / max(leads, 1):.3f} of {leads}", flush=True)


if __name__ == "__main__":
    main()
