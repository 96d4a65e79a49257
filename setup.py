"""Builds the Python module wellsuite for pip install . (see pyproject.toml).

The compiled parts, wellsuite._wellsuite and wellsuite._maps (which links
GDAL), are the CMake targets of those names: the build step of each
configures the source tree in setuptools' build folder (the tests,
benchmarks and the static C++ runtime off), builds that target alone and
copies the module into the package. The pure-Python part and its type
stubs come from python/wellsuite/.

Environment: CMAKE_BUILD_PARALLEL_LEVEL (jobs, default: the cores),
WELLSUITE_CMAKE_ARGS (further -D options, split at blanks).
"""
import os
import pathlib
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

SOURCE = pathlib.Path(__file__).resolve().parent


def project_version():
    """The project version, from the one place it is given: project() in
    CMakeLists.txt."""
    text = (SOURCE / "CMakeLists.txt").read_text(encoding="utf-8")
    found = re.search(r"^project\(wellsuite\s+VERSION\s+([0-9][0-9.]*)", text, re.MULTILINE)
    if not found:
        raise RuntimeError("CMakeLists.txt: no project(wellsuite VERSION ...)")
    return found.group(1)


class CMakeExtension(Extension):
    def __init__(self, name, target):
        super().__init__(name, sources=[])
        self.target = target


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        out = pathlib.Path(self.get_ext_fullpath(ext.name)).resolve()
        build = pathlib.Path(self.build_temp).resolve() / "cmake"
        configure = ["cmake", "-S", str(SOURCE), "-B", str(build),
                     "-DWELL_BUILD_TESTS=OFF", "-DWELL_BUILD_BENCHMARKS=OFF",
                     "-DWELL_BUILD_PYTHON=ON",
                     # The interpreter running pip (a venv's among them) is the
                     # one the module is built for.
                     "-DPython3_EXECUTABLE=" + sys.executable]
        configure += os.environ.get("WELLSUITE_CMAKE_ARGS", "").split()
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL", str(os.cpu_count() or 2))
        subprocess.run(configure, check=True)
        subprocess.run(["cmake", "--build", str(build), "--target", ext.target, "-j", jobs], check=True)
        built = sorted((build / "python" / "wellsuite").glob(ext.target + ".*so"))
        if len(built) != 1:
            raise RuntimeError("the CMake build left %d modules %s*.so" % (len(built), ext.target))
        out.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built[0], out)


# wellsuite._maps (wellsuite.maps) links GDAL: left out when the build is
# configured without maps.
EXTENSIONS = [CMakeExtension("wellsuite._wellsuite", "_wellsuite")]
if "-DWELL_WITH_MAPS=OFF" not in os.environ.get("WELLSUITE_CMAKE_ARGS", "").split():
    EXTENSIONS.append(CMakeExtension("wellsuite._maps", "_maps"))

(SOURCE / "build-pip").mkdir(exist_ok=True)
setup(
    version=project_version(),
    packages=["wellsuite"],
    package_dir={"wellsuite": "python/wellsuite"},
    package_data={"wellsuite": ["py.typed", "*.pyi"]},
    ext_modules=EXTENSIONS,
    cmdclass={"build_ext": CMakeBuild},
    # setuptools' own folders, apart from the CMake build folder build/.
    options={"build": {"build_base": "build-pip"}, "egg_info": {"egg_base": "build-pip"}},
    zip_safe=False,
)
