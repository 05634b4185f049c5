"""Files that are replaced whole: the new content goes to a temporary file beside the old one and
takes its place only once every byte is on disk, so a run stopped or failed half way leaves the
old file as it was (and resumes from it) instead of a file cut short."""
import contextlib
import os
import shutil


@contextlib.contextmanager
def replacing(path, binary=False):
    """An open file to write path's new content to; path is replaced when the block ends without
    an error, and left as it was (the temporary file removed) when it raises."""
    temporary = path + ".tmp"
    try:
        with open(temporary, "wb" if binary else "w") as f:
            yield f
            f.flush()
            os.fsync(f.fileno())
        os.replace(temporary, path)
    except BaseException:
        with contextlib.suppress(OSError):
            os.remove(temporary)
        raise


def copy_replacing(source, path):
    """Copies source (with its mode, so a program stays executable) over path."""
    temporary = path + ".tmp"
    shutil.copy2(source, temporary)
    os.replace(temporary, path)
