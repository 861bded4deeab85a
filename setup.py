"""Builds the Python module with the project's CMake build (target zelvanor_python) for the
Python that runs pip, and puts the compiled engine in the package."""

import os
import pathlib
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

SOURCE = pathlib.Path(__file__).resolve().parent
# setuptools' own files (egg-info, the wheel's staging) go beside the CMake build, not in the sources.
(SOURCE / "build" / "pip").mkdir(parents=True, exist_ok=True)


class CMakeBuild(build_ext):
    def build_extension(self, extension):
        # The build folder of `make`: a tree already built is reused.
        build = SOURCE / "build"
        subprocess.run(["cmake", "-S", str(SOURCE), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release",
                        f"-DPython3_EXECUTABLE={sys.executable}"], check=True)
        subprocess.run(["cmake", "--build", str(build), "--target", "zelvanor_python", "-j", str(os.cpu_count() or 1)],
                       check=True)
        package = pathlib.Path(self.get_ext_fullpath(extension.name)).parent
        package.mkdir(parents=True, exist_ok=True)
        built = build / "python" / "zelvanor"
        for name in os.listdir(built):
            if name.endswith(".so"):
                shutil.copy2(built / name, package / name)


setup(ext_modules=[Extension("zelvanor._engine", sources=[])], cmdclass={"build_ext": CMakeBuild},
      options={"build": {"build_base": "build/pip/setuptools"}, "egg_info": {"egg_base": "build/pip"}})
