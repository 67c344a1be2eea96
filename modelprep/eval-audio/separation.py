"""Song separation as the program does it, in numpy: 15-second segments with
one second of context, chunks of 261,120 samples, a 5,120-point Hann STFT
(hop 1,024, mirrored edges, 2,048 bins to the network), overlap-add, the 1.025
gain, the vocal residual and a joint peak limit of 0.99. The network is any
callable from [1, 4, 2048, 256] to the same shape (the numpy twin of the
ONNX graph, or a runner of the graph itself)."""
import numpy as np

FFT, HOP, BINS, FRAMES = 5120, 1024, 2048, 256
CHUNK = HOP * (FRAMES - 1)
SEG, CTX = 661_500, 44_100
WINDOW = (0.5 - 0.5 * np.cos(np.arange(FFT) * 2 * np.pi / FFT)).astype(np.float32)


def _window_sum():
    """Sum of the squared windows over a chunk's frames, what overlap-add divides by."""
    wsum = np.zeros(FFT + HOP * (FRAMES - 1), np.float32)
    for t in range(FRAMES):
        wsum[t * HOP:t * HOP + FFT] += WINDOW ** 2
    return wsum


WINDOW_SUM = _window_sum()


def _frames(x):
    idx = np.arange(FRAMES)[:, None] * HOP - FFT // 2 + np.arange(FFT)[None, :]
    r = np.abs(idx)
    r = np.where(r >= CHUNK, 2 * CHUNK - 2 - r, r)
    return x[r] * WINDOW


def analyse(left, right):
    out = np.zeros((1, 4, BINS, FRAMES), np.float32)
    for c, ch in enumerate((left, right)):
        spectrum = np.fft.rfft(_frames(ch), axis=1)[:, :BINS]
        out[0, 2 * c] = spectrum.real.T
        out[0, 2 * c + 1] = spectrum.imag.T
    return out


def synthesise(y):
    chans = []
    for c in range(2):
        spectrum = np.zeros((FRAMES, FFT // 2 + 1), np.complex64)
        spectrum[:, :BINS] = y[0, 2 * c].T + 1j * y[0, 2 * c + 1].T
        spectrum[:, 0] = spectrum[:, 0].real
        frames = np.fft.irfft(spectrum, FFT, axis=1).astype(np.float32) * WINDOW
        ola = np.zeros_like(WINDOW_SUM)
        for t in range(FRAMES):
            ola[t * HOP:t * HOP + FFT] += frames[t]
        chans.append(ola[FFT // 2:FFT // 2 + CHUNK] / np.maximum(WINDOW_SUM[FFT // 2:FFT // 2 + CHUNK], 1e-11))
    return chans


def separate(mix, network):
    """mix: [n, 2] float32 at 44.1 kHz -> (instrumental, vocals), each [n, 2]."""
    n = mix.shape[0]
    if n == 0:
        z = np.zeros((0, 2), np.float32)
        return z, z
    trim, step = FFT // 2, CHUNK - FFT
    starts, s = [], 0
    while s < n:
        starts.append(s)
        if s + SEG + CTX >= n:
            break
        s += SEG
    inst = [[], []]
    for k, s in enumerate(starts):
        a = 0 if k == 0 else s - CTX
        b = min(s + SEG + CTX, n)
        length = b - a
        pad = step - length % step
        padded = np.zeros((trim + length + pad + trim, 2), np.float32)
        padded[trim:trim + length] = mix[a:b]
        out = [[], []]
        for c in range((length + pad) // step):
            chunk = padded[c * step:c * step + CHUNK]
            res = synthesise(network(analyse(chunk[:, 0], chunk[:, 1])))
            for ch in range(2):
                out[ch].append(res[ch][trim:CHUNK - trim])
        keep0 = 0 if k == 0 else CTX
        keep1 = length if k == len(starts) - 1 else length - CTX
        for ch in range(2):
            inst[ch].append(np.concatenate(out[ch])[keep0:keep1])
    inst = np.stack([np.concatenate(c)[:n] for c in inst], axis=1).astype(np.float32) * np.float32(1.025)
    voc = mix - inst
    peak = max(np.max(np.abs(inst)), np.max(np.abs(voc)))
    if peak > 0.99:
        f = np.float32(0.99 / peak)
        inst, voc = inst * f, voc * f
    return inst, voc


def sdr(ref, est):
    """Signal-to-distortion ratio in dB over both channels (plain, not scale-invariant)."""
    ref = ref.astype(np.float64)
    err = est.astype(np.float64) - ref
    return 10 * np.log10((np.sum(ref ** 2) + 1e-12) / (np.sum(err ** 2) + 1e-12))
