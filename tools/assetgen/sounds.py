"""Sounds: voice prompts (espeak-ng), effects and music (sox), all encoded to MP3 (lame).

Voices speak the words of their own file name. Effects are short synthesised sounds chosen by
a preset name. Loops (music, fire, boat motor) are cross-faded end into start so that the
last sample runs on into the first one without a click.
"""

import array
import os
import re
import subprocess
import tempfile
import wave

RATE = 22050
SYNTH_RATE = 44100  # sox's plucked string needs 44.1 kHz; everything is resampled to RATE after
# Voices and effects peak 7.5 dB below full scale: the game plays them at full effects volume, and two at
# once (a button's click and its voice line) plus the music (volume 0.1) must still not clip.
EFFECT_NORM = "-7.5"
# A child-like voice: a female variant, raised pitch, a little slower than the default.
VOICE = ["-v", "en-us+f4", "-p", "78", "-s", "150", "-a", "170"]


def run(cmd):
    if cmd[0] == "sox":
        # Repeatable mode: sox seeds its noise generators and dither with a fixed number.
        cmd = ["sox", "-R"] + cmd[1:]
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def spoken_text(file_name):
    """'hey kids ... the tent.mp3' -> the words to speak (leading numbers and '&' handled)."""
    t = file_name[:-4] if file_name.lower().endswith(".mp3") else file_name
    t = t.replace("&", " and ")
    t = re.sub(r"\s+", " ", t).strip()
    return t


def encode(wav, mp3, bitrate=48):
    run(["lame", "--quiet", "-m", "m", "-b", str(bitrate), "--resample", "22.05", wav, mp3])


def voice(e, out_dir):
    with tempfile.TemporaryDirectory() as tmp:
        raw, wav = os.path.join(tmp, "raw.wav"), os.path.join(tmp, "v.wav")
        run(["espeak-ng"] + VOICE + ["-w", raw, spoken_text(e.name)])
        # Trim leading/trailing silence, brighten a little, normalise.
        run(["sox", raw, "-r", str(RATE), "-c", "1", wav, "silence", "1", "0.02", "0.5%", "reverse", "silence", "1",
             "0.05", "0.5%", "reverse", "pitch", "150", "treble", "+3", "norm", EFFECT_NORM, "pad", "0.05", "0.1"])
        encode(wav, os.path.join(out_dir, e.name))
    return [e.name]


# ---------------------------------------------------------------- effects

def synth(*parts):
    return ["synth"] + [str(x) for x in parts]


FX = {
    # preset: list of sox effect chains; each chain makes one layer (mixed together)
    "click": [["-n", "trim", "0", "0.08"] + synth("0.08", "sine", "1800-600") + ["fade", "0", "0.08", "0.07"]],
    "pop": [["-n"] + synth("0.15", "sine", "300-900") + ["fade", "0", "0.15", "0.12"]],
    "boop": [["-n"] + synth("0.25", "sine", "880-440") + ["fade", "0.01", "0.25", "0.2"]],
    "chime": [["-n"] + synth("0.6", "pluck", "E5") + ["fade", "0", "0.6", "0.5"],
              ["-n"] + synth("0.6", "pluck", "B5") + ["delay", "0.08", "fade", "0", "0.68", "0.5"]],
    "sparkle": [["-n"] + synth("0.7", "sine", "1500-3000") + ["tremolo", "18", "90", "fade", "0", "0.7", "0.6"],
                ["-n"] + synth("0.7", "pluck", "C6") + ["fade", "0", "0.7", "0.6"]],
    "whoosh": [["-n"] + synth("0.45", "pinknoise") + ["bandpass", "1200", "0.8", "fade", "q", "0.15", "0.45", "0.3"]],
    "swish": [["-n"] + synth("0.3", "whitenoise") + ["highpass", "2500", "fade", "q", "0.05", "0.3", "0.25"]],
    "thud": [["-n"] + synth("0.25", "sine", "120-50") + ["fade", "0", "0.25", "0.2"],
             ["-n"] + synth("0.08", "brownnoise") + ["fade", "0", "0.08", "0.07"]],
    "knock": [["-n"] + synth("0.12", "sine", "600-200") + ["fade", "0", "0.12", "0.1"],
              ["-n"] + synth("0.05", "whitenoise") + ["lowpass", "2000", "fade", "0", "0.05", "0.04"]],
    "clink": [["-n"] + synth("0.35", "sine", "2500") + ["fade", "0", "0.35", "0.33"],
              ["-n"] + synth("0.35", "sine", "3700") + ["fade", "0", "0.35", "0.33"]],
    "rustle": [["-n"] + synth("0.6", "pinknoise") + ["highpass", "1500", "tremolo", "12", "80", "fade", "q", "0.05",
                                                     "0.6", "0.2"]],
    "scrape": [["-n"] + synth("0.7", "brownnoise") + ["bandpass", "800", "1.5", "tremolo", "9", "90", "fade", "q",
                                                      "0.05", "0.7", "0.2"]],
    "splash": [["-n"] + synth("0.8", "whitenoise") + ["lowpass", "3000", "fade", "q", "0.01", "0.8", "0.7"],
               ["-n"] + synth("0.3", "sine", "400-150") + ["fade", "0", "0.3", "0.25"]],
    "pour": [["-n"] + synth("2.0", "pinknoise") + ["bandpass", "900", "1", "tremolo", "6", "40", "fade", "q", "0.2",
                                                   "2.0", "0.5"]],
    "squish": [["-n"] + synth("0.35", "sine", "200-500") + ["tremolo", "30", "70", "fade", "0", "0.35", "0.3"]],
    "zap": [["-n"] + synth("0.3", "square", "1200-200") + ["fade", "0", "0.3", "0.25", "vol", "0.5"]],
    "bang": [["-n"] + synth("0.7", "brownnoise") + ["fade", "0", "0.7", "0.65"],
             ["-n"] + synth("0.3", "sine", "90-40") + ["fade", "0", "0.3", "0.28"]],
    "shot": [["-n"] + synth("0.25", "whitenoise") + ["fade", "0", "0.25", "0.23"],
             ["-n"] + synth("0.15", "sine", "300-80") + ["fade", "0", "0.15", "0.13"]],
    "twang": [["-n"] + synth("0.5", "pluck", "A2") + ["fade", "0", "0.5", "0.4"]],
    "match": [["-n"] + synth("0.5", "whitenoise") + ["highpass", "3000", "fade", "q", "0.02", "0.5", "0.35"],
              ["-n"] + synth("0.3", "brownnoise") + ["delay", "0.2", "fade", "0", "0.5", "0.3"]],
    "squeak": [["-n"] + synth("0.25", "sine", "1400-2200") + ["tremolo", "25", "60", "fade", "0", "0.25", "0.1"]],
    "crunch": [["-n"] + synth("0.4", "brownnoise") + ["tremolo", "20", "100", "fade", "0", "0.4", "0.3"]],
    "rip": [["-n"] + synth("0.35", "whitenoise") + ["bandpass", "2500", "2", "tremolo", "40", "90", "fade", "0",
                                                    "0.35", "0.1"]],
    "motor": [["-n"] + synth("1.5", "sawtooth", "70") + ["lowpass", "400", "tremolo", "8", "40", "fade", "q", "0.1",
                                                         "1.5", "0.3", "vol", "0.6"]],
    "drop": [["-n"] + synth("0.2", "sine", "1200-2400") + ["fade", "0", "0.2", "0.18"]],
    "tada": [["-n"] + synth("0.8", "pluck", "C5") + ["fade", "0", "0.8", "0.6"],
             ["-n"] + synth("0.8", "pluck", "E5") + ["delay", "0.1", "fade", "0", "0.9", "0.6"],
             ["-n"] + synth("0.8", "pluck", "G5") + ["delay", "0.2", "fade", "0", "1.0", "0.6"]],
}


def render_layers(layers, out_wav, tmp):
    files = []
    for i, chain in enumerate(layers):
        f = os.path.join(tmp, "l%d.wav" % i)
        run(["sox", "-r", str(SYNTH_RATE), "-c", "1"] + chain[:1] + [f] + chain[1:])
        files.append(f)
    if len(files) == 1:
        run(["sox", files[0], "-r", str(RATE), out_wav, "norm", EFFECT_NORM])
    else:
        run(["sox", "-m"] + files + ["-r", str(RATE), out_wav, "norm", EFFECT_NORM])


def effect(e, out_dir):
    preset = e.get("fx")
    if preset not in FX:
        raise ValueError("%s: unknown effect preset %r" % (e.name, preset))
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "fx.wav")
        render_layers(FX[preset], wav, tmp)
        repeat = int(e.num("repeat", 1))
        if repeat > 1:
            rep = os.path.join(tmp, "rep.wav")
            run(["sox", wav, rep, "repeat", str(repeat - 1)])
            wav = rep
        encode(wav, os.path.join(out_dir, e.name))
    return [e.name]


# ---------------------------------------------------------------- loops and music

def read_wav(path):
    with wave.open(path, "rb") as w:
        assert w.getsampwidth() == 2 and w.getnchannels() == 1
        data = array.array("h")
        data.frombytes(w.readframes(w.getnframes()))
        return data, w.getframerate()


def write_wav(path, data, rate):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(data.tobytes())


def crossfade_loop(data, rate, fade_s):
    """Returns a loop of len(data) - fade samples whose end flows into its start:
    the tail is blended into the head, so sample[n-1] -> sample[0] is a normal step."""
    n = int(fade_s * rate)
    body = array.array("h", data[:len(data) - n])
    tail = data[len(data) - n:]
    for i in range(n):
        k = i / n
        v = body[i] * k + tail[i] * (1 - k)
        body[i] = int(max(-32768, min(32767, v)))
    return body


def edge_fade(data, rate, seconds=0.004):
    """A few milliseconds of fade at both ends. With gapless playback the cross-fade already joins
    the ends; a player that inserts the encoder's padding then only meets silence, never a step."""
    n = int(seconds * rate)
    for i in range(n):
        k = i / n
        data[i] = int(data[i] * k)
        data[len(data) - 1 - i] = int(data[len(data) - 1 - i] * k)


NOTE = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}


def freq(note):
    name, octave = note[:-1], int(note[-1])
    semis = NOTE[name[0]] + (1 if "#" in name else 0) + (octave - 4) * 12
    return 440.0 * 2 ** (semis / 12.0)


TUNES = {
    # A cheerful camp tune: (melody notes, beat seconds, chord roots per bar)
    "title": (["C5", "E5", "G5", "E5", "F5", "A5", "G5", "E5", "D5", "F5", "E5", "C5", "D5", "B4", "C5", "G4"] * 2,
              0.3, ["C3", "F3", "G3", "C3"] * 2),
    "ambience": (["E5", "G5", "A5", "G5", "E5", "D5", "E5", "C5"] * 2, 0.5, ["A2", "F2", "C3", "G2"] * 2),
}


def to_samples(path, tmp):
    """A sound file as 16-bit mono samples at RATE."""
    pcm = os.path.join(tmp, "pcm_%s.wav" % os.path.basename(path))
    run(["sox", path, "-r", str(RATE), "-c", "1", "-b", "16", pcm])
    return read_wav(pcm)[0]


def add_wrapped(mix, samples, start):
    """Adds `samples` into the loop `mix` from `start` on; what runs past the end goes on at the start, so a
    sound that rings across the seam rings on into the loop's first beat."""
    n = len(mix)
    for k, v in enumerate(samples):
        mix[(start + k) % n] += v


def music_wav(kind, path, tmp):
    """A tune written as a loop: each part is placed on its beat and rings on past its end, the last ones
    across the seam into the first beat, so the loop has no gap at its seam (nor between its bars)."""
    notes, beat, chords = TUNES[kind]
    total_s = len(notes) * beat
    total = int(round(total_s * RATE))
    mix = [0.0] * total
    for i, n in enumerate(notes):
        f = os.path.join(tmp, "n%d.wav" % i)
        ring = beat * 1.5
        run(["sox", "-r", str(SYNTH_RATE), "-c", "1", "-n", f, "synth", str(ring), "pluck", "%.2f" % freq(n),
             "fade", "t", "0.005", str(ring), str(ring * 0.7), "vol", "0.5"])
        add_wrapped(mix, to_samples(f, tmp), int(round(i * beat * RATE)))
    bar = total_s / len(chords)
    for i, c in enumerate(chords):
        f = os.path.join(tmp, "b%d.wav" % i)
        # Each chord fades out over the next one's start: the bass never drops out between bars.
        ring = bar + 0.3
        run(["sox", "-r", str(SYNTH_RATE), "-c", "1", "-n", f, "synth", str(ring), "sine", "%.2f" % freq(c), "sine",
             "%.2f" % (freq(c) * 1.5), "remix", "1", "fade", "h", "0.3", str(ring), "0.3", "vol", "0.35"])
        add_wrapped(mix, to_samples(f, tmp), int(round((i * bar - 0.15) * RATE)) % total)
    if kind == "ambience":
        # Birds' rustle: faded in and out over half a second, its end laid over its start.
        birds = os.path.join(tmp, "birds.wav")
        run(["sox", "-r", str(SYNTH_RATE), "-c", "1", "-n", birds, "synth", str(total_s + 0.5), "pinknoise",
             "lowpass", "600", "fade", "h", "0.5", str(total_s + 0.5), "0.5", "vol", "0.15"])
        add_wrapped(mix, to_samples(birds, tmp), 0)
    peak = max(1.0, max(abs(v) for v in mix))
    gain = 0.708 * 32767 / peak  # -3 dB
    write_wav(path, array.array("h", (int(round(v * gain)) for v in mix)), RATE)


def loop_wav(kind, path, tmp, seconds):
    if kind == "fire":
        # Crackling: low rumble plus random pops (noise gated by a fast irregular tremolo).
        run(["sox", "-r", str(RATE), "-c", "1", "-n", path, "synth", str(seconds), "brownnoise", "synth",
             str(seconds), "whitenoise", "amod", "0.5", "tremolo", "13", "95", "lowpass", "3500", "norm", EFFECT_NORM])
    elif kind == "motor":
        run(["sox", "-r", str(RATE), "-c", "1", "-n", path, "synth", str(seconds), "sawtooth", "65", "synth",
             str(seconds), "sine", "amod", "0.7", "0.5", "lowpass", "500", "tremolo", "9", "30", "norm", EFFECT_NORM])
    else:
        music_wav(kind, path, tmp)


def loop(e, out_dir):
    kind = e.get("loop")
    fade = e.num("crossfade", 0.25)
    with tempfile.TemporaryDirectory() as tmp:
        raw = os.path.join(tmp, "raw.wav")
        pcm = os.path.join(tmp, "pcm.wav")
        loop_wav(kind, raw, tmp, e.num("seconds", 4) + fade)
        run(["sox", raw, "-r", str(RATE), "-c", "1", "-b", "16", pcm])
        data, rate = read_wav(pcm)
        if kind in ("title", "ambience"):
            looped = data  # the tune is written as a loop (music_wav)
        else:
            looped = crossfade_loop(data, rate, fade)
        edge_fade(looped, rate)
        out = os.path.join(tmp, "loop.wav")
        write_wav(out, looped, rate)
        # 64 kb/s at least: a smaller first frame has no room for the encoder's gapless tag (delay and
        # padding), and a player that cannot trim them plays a gap of silence at every wrap.
        encode(out, os.path.join(out_dir, e.name), 64)
    return [e.name]


def build(e, out_dir):
    if e.kind == "voice":
        return voice(e, out_dir)
    if e.get("loop"):
        return loop(e, out_dir)
    return effect(e, out_dir)
