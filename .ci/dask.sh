#!/usr/bin/env bash
# pxl.batch in one process and on a two-worker dask.distributed LocalCluster: the same files.
# On the package in the build tree of the preset python (the stage python
# builds the same tree, so after it this only checks it is up to date).
source "$(dirname "$0")/lib.sh"
ci_install python3 python3-dev python3-numpy python3-pytest pybind11-dev python3-distributed

build="$ci_source_dir/build/python"
cmake --preset python >/dev/null
cmake --build --preset python -j "$ci_jobs"
PYTHONPATH="$build/python" /usr/bin/python3 -m pytest -q -p no:cacheprovider \
  python/tests/test_batch.py
