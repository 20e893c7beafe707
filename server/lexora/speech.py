"""Pronunciations: an MP3 of a word made with espeak-ng and lame.

The key reaches the programs as one argument of their own argument list,
never through a shell, and only when it looks like a word (letters, digits,
blanks, "'", "-", "."; starting with a letter, so it can never read as an
option). Results are cached under a file name derived from a hash of the
key. Without both programs, or when they fail, the answer is empty.
"""

import hashlib
import os
import shutil
import subprocess
import tempfile

from .sources import is_chinese

MAX_KEY = 63
RUN_SECONDS = 20
MAX_CACHED = 5000       # files kept in the cache folder


def plausible_key(key):
    """True for a word or short phrase that may be spoken."""
    if not key or len(key) > MAX_KEY or not key[0].isalpha():
        return False
    return all(c.isalnum() or c in " '-." for c in key) and "  " not in key


class Speech:
    def __init__(self, cache_dir):
        self.cache_dir = cache_dir
        self.espeak = shutil.which("espeak-ng")
        self.lame = shutil.which("lame")

    def available(self):
        return bool(self.espeak and self.lame)

    def cache_path(self, key):
        digest = hashlib.sha256(key.encode("utf-8")).hexdigest()[:40]
        return os.path.join(self.cache_dir, digest + ".mp3")

    def mp3(self, key):
        """The MP3 bytes for key, or b"" when it cannot or may not be made."""
        key = key.strip()
        if not plausible_key(key) or not self.available():
            return b""
        path = self.cache_path(key)
        if os.path.isfile(path):
            with open(path, "rb") as handle:
                return handle.read()
        os.makedirs(self.cache_dir, exist_ok=True)
        with tempfile.TemporaryDirectory(dir=self.cache_dir) as work:
            wav = os.path.join(work, "say.wav")
            mp3 = os.path.join(work, "say.mp3")
            voice = "cmn" if is_chinese(key) else "en-us"
            try:
                subprocess.run([self.espeak, "-v", voice, "-w", wav, key], check=True,
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, timeout=RUN_SECONDS)
                subprocess.run([self.lame, "--quiet", "-m", "m", wav, mp3], check=True,
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, timeout=RUN_SECONDS)
                with open(mp3, "rb") as handle:
                    data = handle.read()
            except (OSError, subprocess.SubprocessError):
                return b""
            if len(os.listdir(self.cache_dir)) <= MAX_CACHED:
                os.replace(mp3, path)
        return data
