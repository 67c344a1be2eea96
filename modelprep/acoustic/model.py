"""The CTC acoustic network: 16 kHz samples in, 34 label scores per 20 ms out.

Front end (fixed): a Conv1d(kernel 640, stride 320, padding 160) holding a
512-point windowed DFT gives exactly floor(n / 320) frames, frame k centred on
sample 320k + 160; power, 80 mel bands, log, mean over time removed per band.
Encoder: residual dilated 1-D convolutions, then one 1x1 convolution to the
34 labels of the vocabulary."""
import math

import torch
from torch import nn
import torch.nn.functional as F

HOP = 320
KERNEL = 640
NFFT = 512
MELS = 80
LABELS = 34


def mel_bank(n_mels=MELS, nfft=NFFT, rate=16000, fmin=40.0, fmax=7600.0):
    def hz2mel(f):
        return 2595.0 * math.log10(1 + f / 700.0)

    def mel2hz(m):
        return 700.0 * (10 ** (m / 2595.0) - 1)

    bins = nfft // 2 + 1
    freqs = torch.linspace(0, rate / 2, bins)
    pts = torch.tensor([mel2hz(m) for m in torch.linspace(hz2mel(fmin), hz2mel(fmax), n_mels + 2).tolist()])
    fb = torch.zeros(n_mels, bins)
    for i in range(n_mels):
        lo, c, hi = pts[i], pts[i + 1], pts[i + 2]
        up = (freqs - lo) / (c - lo)
        down = (hi - freqs) / (hi - c)
        fb[i] = torch.clamp(torch.minimum(up, down), min=0)
    return fb


class FrontEnd(nn.Module):
    def __init__(self):
        super().__init__()
        n = torch.arange(NFFT, dtype=torch.float64)
        hann = 0.5 - 0.5 * torch.cos(2 * math.pi * n / NFFT)
        k = torch.arange(NFFT // 2 + 1, dtype=torch.float64)[:, None]
        ang = 2 * math.pi * k * n[None, :] / NFFT
        w = torch.zeros(2 * (NFFT // 2 + 1), 1, KERNEL, dtype=torch.float64)
        off = (KERNEL - NFFT) // 2
        w[: NFFT // 2 + 1, 0, off:off + NFFT] = torch.cos(ang) * hann
        w[NFFT // 2 + 1:, 0, off:off + NFFT] = -torch.sin(ang) * hann
        self.register_buffer("dft", w.float())
        self.register_buffer("mel", mel_bank())

    def forward(self, x, frames=None):
        y = F.conv1d(x.unsqueeze(1), self.dft, stride=HOP, padding=HOP // 2)
        half = NFFT // 2 + 1
        re, im = y[:, :half], y[:, half:]
        power = re * re + im * im
        logmel = torch.log(torch.matmul(self.mel, power) + 1e-6)
        if frames is None:
            return logmel - logmel.mean(dim=2, keepdim=True)
        mask = (torch.arange(logmel.shape[2], device=x.device)[None, :] < frames[:, None]).float()
        mean = (logmel * mask[:, None]).sum(2, keepdim=True) / frames[:, None, None].float()
        return (logmel - mean) * mask[:, None]


class Block(nn.Module):
    def __init__(self, ch, dilation, dropout):
        super().__init__()
        self.conv = nn.Conv1d(ch, ch, 5, padding=2 * dilation, dilation=dilation)
        self.norm = nn.BatchNorm1d(ch)
        self.drop = nn.Dropout(dropout)

    def forward(self, x):
        return x + self.drop(F.relu(self.norm(self.conv(x))))


class AcousticNet(nn.Module):
    def __init__(self, ch=256, dilations=(1, 2, 4, 8, 1, 2, 4, 8), dropout=0.1):
        super().__init__()
        self.front = FrontEnd()
        self.inp = nn.Sequential(nn.Conv1d(MELS, ch, 3, padding=1), nn.BatchNorm1d(ch), nn.ReLU())
        self.blocks = nn.Sequential(*[Block(ch, d, dropout) for d in dilations])
        self.out = nn.Conv1d(ch, LABELS, 1)

    def forward(self, x, frames=None):
        """x: [B, n] samples -> [B, floor(n/320), 34] label scores."""
        h = self.blocks(self.inp(self.front(x, frames)))
        return self.out(h).transpose(1, 2)


def export(net, path):
    """Write the network as ONNX (opset 17): input "input" [1, n], output
    "logits" [1, frames, 34]."""
    net = net.eval()
    dummy = torch.zeros(1, 16000)
    torch.onnx.export(net, (dummy,), path, input_names=["input"], output_names=["logits"],
                      dynamic_axes={"input": {1: "samples"}, "logits": {1: "frames"}},
                      opset_version=17, do_constant_folding=True)


def load_onnx(net, path):
    """Start from an exported network: ONNX export folds each batch norm into
    the convolution before it, so the convolutions take the folded weights
    and the norms become identities (train them with `freeze_norms`)."""
    import onnx
    from onnx import numpy_helper

    init = {i.name: torch.from_numpy(numpy_helper.to_array(i).copy()) for i in onnx.load(path).graph.initializer}
    folded = [init[k] for k in sorted((k for k in init if k.startswith("onnx::Conv_")),
                                      key=lambda k: int(k.rsplit("_", 1)[1]))]
    convs = [net.inp[0]] + [b.conv for b in net.blocks]
    norms = [net.inp[1]] + [b.norm for b in net.blocks]
    if len(folded) != 2 * len(convs):
        raise ValueError(f"{path}: {len(folded)} folded tensors for {len(convs)} convolutions")
    with torch.no_grad():
        for k, (conv, norm) in enumerate(zip(convs, norms)):
            conv.weight.copy_(folded[2 * k])
            conv.bias.copy_(folded[2 * k + 1])
            norm.weight.fill_(1.0)
            norm.bias.zero_()
            norm.running_mean.zero_()
            norm.running_var.fill_(1.0 - norm.eps)
        net.out.weight.copy_(init["out.weight"])
        net.out.bias.copy_(init["out.bias"])
    return net


def freeze_norms(net):
    """Keep every batch norm on its running statistics (call after net.train())."""
    for m in net.modules():
        if isinstance(m, nn.BatchNorm1d):
            m.eval()
    return net
