"""The default separation network: a centre-channel soft mask written as an
ONNX graph (opset 17, IR 8), and the same computation in numpy.

Input "input" [B, 4, 2048, 256]: left real, left imaginary, right real, right
imaginary planes of a 5,120-point STFT at 44.1 kHz (bin f is f * 8.613 Hz).
Output "output", same shape: the accompaniment's transform.

Per bin, the left/right similarity 2 Re(L R*) / (|L|^2 + |R|^2), with the
cross and power terms each averaged over 5 neighbouring frames, tells how
much of the bin is the same in both channels (centre-panned, like a lead
vocal). Between low_hz (300 Hz) and high_hz (9 kHz), with short raised-cosine
ramps (34 Hz) outside both edges, the centre part mask * (L + R) / 2 is taken out of both
channels; below (bass, kick) and above, nothing is. The mask is
((similarity - threshold) / (1 - threshold))^power clipped to [0, 1], with
threshold 0.6 and power 2. The settings were chosen by SDR on tuning songs
(modelprep/eval-audio/tune_separator.py).

A mono chunk (left and right alike) is centre everywhere, so the mask would
cut the whole vocal band out of the accompaniment. The side-to-mid energy
ratio of the chunk's vocal band decides: below mono_lo (0.002) the output is
half the mix, so both stems become the song at half level; above mono_hi
(0.01) the mask applies in full; in between the two are blended.

Every output is divided by 1.025 because separation multiplies it back.

Off by default, for tuning: harmonic_frames > 0 multiplies the mask by how
tonal and sustained each bin of the centre is (harmonic(): a mean over time
against a mean over bins), which takes short broadband hits (snare, clicks)
out of the vocals. It made alignment on real recordings worse.
"""
import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

BINS, FRAMES = 2048, 256
BIN_HZ = 44100 / 5120
COMPENSATION = 1.025

DEFAULTS = {
    "low_hz": 300.0,
    "high_hz": 9000.0,
    "edge_bins": 4,          # soft band edges (raised-cosine ramps of this many bins)
    "threshold": 0.6,
    "power": 2,              # exponent of the mask
    "time_frames": 5,        # smoothing over frames (odd)
    "freq_bins": 1,          # smoothing over bins (odd; 1: none)
    "mono_lo": 0.002,
    "mono_hi": 0.01,
    "eps": 1e-12,
    "harmonic_frames": 0,    # transient handling: frames of the mean over time (0: off)
    "harmonic_bins": 21,     # ... and bins of the mean over frequency
}


def band(p):
    """Weight per bin: 1 inside the vocal band, ramps at both edges."""
    f = np.arange(BINS) * BIN_HZ
    w = np.zeros(BINS, np.float64)
    lo, hi = p["low_hz"], p["high_hz"]
    w[(f >= lo) & (f <= hi)] = 1.0
    e = p["edge_bins"] * BIN_HZ
    if e > 0:
        r = (f >= lo - e) & (f < lo)
        w[r] = 0.5 - 0.5 * np.cos(np.pi * (f[r] - (lo - e)) / e)
        r = (f > hi) & (f <= hi + e)
        w[r] = 0.5 + 0.5 * np.cos(np.pi * (f[r] - hi) / e)
    return w.astype(np.float32)


def _smooth(x, p):
    """Mean over a (freq_bins x time_frames) neighbourhood, edges averaged over
    the cells that exist (like AveragePool with count_include_pad=0)."""
    kf, kt = p["freq_bins"], p["time_frames"]
    pf, pt = kf // 2, kt // 2
    ones = np.ones(x.shape[-2:], np.float32)
    pad = [(0, 0)] * (x.ndim - 2) + [(pf, pf), (pt, pt)]
    xp, op = np.pad(x, pad), np.pad(ones, [(pf, pf), (pt, pt)])
    s = np.zeros_like(x)
    c = np.zeros_like(ones)
    for i in range(kf):
        for j in range(kt):
            s += xp[..., i:i + x.shape[-2], j:j + x.shape[-1]]
            c += op[i:i + x.shape[-2], j:j + x.shape[-1]]
    return s / c


def _ramp(x, lo, hi):
    """0 at lo and below, 1 at hi and above, linear in between."""
    return np.clip((x - lo) / (hi - lo), 0, 1)


def harmonic(mr, mi, p):
    """How sustained and tonal each bin of the centre is rather than a short
    broadband hit: H^2 / (H^2 + P^2), H its power averaged over frames, P
    over bins (a median-free harmonic/percussive split)."""
    pw = mr * mr + mi * mi
    h = _smooth(pw, {"freq_bins": 1, "time_frames": p["harmonic_frames"]})
    q = _smooth(pw, {"freq_bins": p["harmonic_bins"], "time_frames": 1})
    return h * h / (h * h + q * q + p["eps"])


def reference(x, p=None):
    """numpy twin of the graph; x: [B, 4, 2048, 256] float32."""
    p = {**DEFAULTS, **(p or {})}
    x = x.astype(np.float32)
    lr, li, rr, ri = x[:, 0], x[:, 1], x[:, 2], x[:, 3]
    cross = _smooth(lr * rr + li * ri, p)
    power = _smooth(lr * lr + li * li, p) + _smooth(rr * rr + ri * ri, p)
    sim = 2 * cross / (power + p["eps"])
    w = band(p)[None, :, None]
    mask = _ramp(sim, p["threshold"], 1) ** p["power"] * w
    if p["harmonic_frames"]:
        mask = mask * harmonic(lr + rr, li + ri, p)
    side = ((lr - rr) ** 2 + (li - ri) ** 2) * w
    mid = ((lr + rr) ** 2 + (li + ri) ** 2) * w
    rho = side.sum(axis=(1, 2)) / (mid.sum(axis=(1, 2)) + p["eps"])
    g = _ramp(rho, p["mono_lo"], p["mono_hi"])[:, None, None]
    cr, ci = 0.5 * (lr + rr) * mask, 0.5 * (li + ri) * mask
    sep = np.stack([lr - cr, li - ci, rr - cr, ri - ci], axis=1)
    g = g[:, None]
    return ((g * sep + (1 - g) * 0.5 * x) / COMPENSATION).astype(np.float32)


def build(p=None):
    p = {**DEFAULTS, **(p or {})}
    if p["power"] != 2:
        raise ValueError("the graph squares the mask; other powers are for the numpy twin only")
    kf, kt = p["freq_bins"], p["time_frames"]
    consts = {
        "band": band(p).reshape(1, 1, BINS, 1),
        "two": np.array(2.0, np.float32),
        "half": np.array(0.5, np.float32),
        "one": np.array(1.0, np.float32),
        "zero": np.array(0.0, np.float32),
        "eps": np.array(p["eps"], np.float32),
        "thr": np.array(p["threshold"], np.float32),
        "thr_scale": np.array(1.0 / (1.0 - p["threshold"]), np.float32),
        "mono_lo": np.array(p["mono_lo"], np.float32),
        "mono_scale": np.array(1.0 / (p["mono_hi"] - p["mono_lo"]), np.float32),
        "inv_comp": np.array(1.0 / COMPENSATION, np.float32),
        "split4": np.array([1, 1, 1, 1], np.int64),
        "axes_fb": np.array([2, 3], np.int64),
    }
    inits = [numpy_helper.from_array(v, k) for k, v in consts.items()]
    n = []

    def op(kind, ins, out, **attrs):
        n.append(helper.make_node(kind, ins, [out], name=out, **attrs))
        return out

    def squared_magnitude(re, im, out):
        return op("Add", [op("Mul", [re, re], re + "2"), op("Mul", [im, im], im + "2")], out)

    def ramp(x, lo, scale, out):
        """clip((x - lo) * scale, 0, 1): the graph's form of _ramp."""
        return op("Clip", [op("Mul", [op("Sub", [x, lo], x + "_t"), scale], x + "_n"), "zero", "one"], out)

    n.append(helper.make_node("Split", ["input", "split4"], ["lr", "li", "rr", "ri"], axis=1, name="split"))
    op("Mul", ["lr", "rr"], "lr_rr")
    op("Mul", ["li", "ri"], "li_ri")
    op("Add", ["lr_rr", "li_ri"], "cross")
    op("Add", [squared_magnitude("lr", "li", "pl"), squared_magnitude("rr", "ri", "pr")], "power")
    op("Concat", ["cross", "power"], "terms", axis=1)
    op("AveragePool", ["terms"], "terms_s", kernel_shape=[kf, kt],
       pads=[kf // 2, kt // 2, kf // 2, kt // 2], count_include_pad=0)
    n.append(helper.make_node("Split", ["terms_s", "split2"], ["cross_s", "power_s"], axis=1, name="split_terms"))
    inits.append(numpy_helper.from_array(np.array([1, 1], np.int64), "split2"))
    op("Mul", ["cross_s", "two"], "cross2")
    op("Add", ["power_s", "eps"], "power_e")
    op("Div", ["cross2", "power_e"], "sim")
    ramp("sim", "thr", "thr_scale", "sim_c")
    op("Mul", ["sim_c", "sim_c"], "sim_sq")
    op("Mul", ["sim_sq", "band"], "mask_c" if p["harmonic_frames"] else "mask")
    # Mono gate from the chunk's side and mid energy in the vocal band.
    op("Sub", ["lr", "rr"], "sr")
    op("Sub", ["li", "ri"], "si")
    op("Add", ["lr", "rr"], "mr")
    op("Add", ["li", "ri"], "mi")
    op("Mul", [squared_magnitude("sr", "si", "side_p"), "band"], "side_w")
    op("Mul", [squared_magnitude("mr", "mi", "mid_p"), "band"], "mid_w")
    op("ReduceSum", ["side_w", "axes_fb"], "side", keepdims=1)
    op("ReduceSum", ["mid_w", "axes_fb"], "mid", keepdims=1)
    op("Add", ["mid", "eps"], "mid_e")
    op("Div", ["side", "mid_e"], "rho")
    ramp("rho", "mono_lo", "mono_scale", "gate")
    if p["harmonic_frames"]:
        kt, kf = p["harmonic_frames"], p["harmonic_bins"]
        op("AveragePool", ["mid_p"], "harm_t", kernel_shape=[1, kt], pads=[0, kt // 2, 0, kt // 2],
           count_include_pad=0)
        op("AveragePool", ["mid_p"], "harm_f", kernel_shape=[kf, 1], pads=[kf // 2, 0, kf // 2, 0],
           count_include_pad=0)
        op("Mul", ["harm_t", "harm_t"], "harm_t2")
        op("Mul", ["harm_f", "harm_f"], "harm_f2")
        op("Add", [op("Add", ["harm_t2", "harm_f2"], "harm_sum"), "eps"], "harm_den")
        op("Mul", ["mask_c", op("Div", ["harm_t2", "harm_den"], "harm")], "mask")
    # Centre estimate, taken out of both channels.
    op("Mul", ["mr", "half"], "cen_r0")
    op("Mul", ["mi", "half"], "cen_i0")
    op("Mul", ["cen_r0", "mask"], "cen_r")
    op("Mul", ["cen_i0", "mask"], "cen_i")
    op("Sub", ["lr", "cen_r"], "ar_l")
    op("Sub", ["li", "cen_i"], "ai_l")
    op("Sub", ["rr", "cen_r"], "ar_r")
    op("Sub", ["ri", "cen_i"], "ai_r")
    op("Concat", ["ar_l", "ai_l", "ar_r", "ai_r"], "sep", axis=1)
    # gate * sep + (1 - gate) * input / 2, then / 1.025.
    op("Mul", ["sep", "gate"], "sep_g")
    op("Sub", ["one", "gate"], "ungate")
    op("Mul", ["ungate", "half"], "ungate_h")
    op("Mul", ["input", "ungate_h"], "mix_g")
    op("Add", ["sep_g", "mix_g"], "blend")
    op("Mul", ["blend", "inv_comp"], "output")

    shape = ["batch", 4, BINS, FRAMES]
    graph = helper.make_graph(
        n, "centre_mask",
        [helper.make_tensor_value_info("input", TensorProto.FLOAT, shape)],
        [helper.make_tensor_value_info("output", TensorProto.FLOAT, shape)],
        initializer=inits)
    model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", 17)],
                              producer_name="vornaki-modelprep")
    model.ir_version = 8
    onnx.checker.check_model(model)
    return model


if __name__ == "__main__":
    import sys

    if len(sys.argv) != 2:
        sys.exit("usage: centre_mask.py OUT.onnx")
    onnx.save(build(), sys.argv[1])
