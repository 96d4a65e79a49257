"""The thermal model over a burial history from Python."""
import _thread
import threading
import time

import numpy as np
import pytest

import wellsuite


@pytest.fixture(scope="module")
def history(examples, params):
    return wellsuite.backstrip(wellsuite.read_run_file(examples / "NORTHSEA.RUN", params), params)


def test_thermal_history_of_the_example(examples, params, history):
    data = wellsuite.read_thermal_file(examples / "NORTHSEA.THM", params)
    r = wellsuite.thermal(history, data)
    assert r.step_age_Ma[0] == pytest.approx(252.2, abs=1e-4) and r.step_age_Ma[-1] == 0.0
    # Every level age is a step boundary.
    assert np.isin(history.age_Ma.astype(np.float64), r.step_age_Ma).all()
    present = r.present
    top = present["horizon"] == 0
    # Surface temperature of today (6 deg C at 0 Ma in the file) at the sea floor.
    assert present["temperature_C"][top][0] == pytest.approx(6.0, abs=1e-12)
    assert (np.diff(present["temperature_C"]) > 0).all()
    assert (np.diff(present["depth_km"]) >= 0).all()
    fitted = r.temperatures
    np.testing.assert_allclose(fitted["residual_C"],
                               fitted["modelled_temperature_C"] - fitted["measured_temperature_C"], atol=1e-12)
    assert r.misfit["temperature_samples"] == len(data.temperatures["depth_km"])
    c = wellsuite.calibrate(history, data, target="temperature", bounds=(30, 120))
    assert 30 <= c.best <= 120
    assert c.misfit <= np.nanmin(c.curve[:, 1]) + 1e-9


def test_thermal_file_errors(params):
    with pytest.raises(wellsuite.Error) as raised:
        wellsuite.read_thermal_file(text="HEAT-FLOW 0 60\nNO-SUCH-KEYWORD 1\n", params=params)
    assert "NO-SUCH-KEYWORD" in str(raised.value)
    assert len(str(raised.value).splitlines()) == len(raised.value.records)


def test_ctrl_c_ends_a_long_call_at_once(examples, params, history):
    data = wellsuite.read_thermal_file(examples / "NORTHSEA.THM", params)
    # 1500 thermal runs: some seconds of work; the Ctrl-C comes after 0.1 s.
    timer = threading.Timer(0.1, _thread.interrupt_main)
    start = time.monotonic()
    timer.start()
    with pytest.raises(KeyboardInterrupt):
        wellsuite.calibrate(history, data, curve_points=1500)
    assert time.monotonic() - start < 2.0
    # The module goes on serving calls.
    assert wellsuite.thermal(history, data).misfit["temperature_samples"] == len(data.temperatures["kind"])


def test_calibration_bounded_as_the_command(examples, params, history):
    data = wellsuite.read_thermal_file(examples / "NORTHSEA.THM", params)
    with pytest.raises(wellsuite.Error) as raised:
        wellsuite.calibrate(history, data, curve_points=10001)
    assert raised.value.records == ["0Calibration curve points exceed 10000 -- heat flow calibration",
                                    "    Curve points: 10001"]


def test_source_rocks_and_reflectance_models(examples, params, history, tmp_path):
    data = wellsuite.read_thermal_file(examples / "NORTHSEA_SOURCE.THM", params)
    assert data.maturity_model == "easy-ro"
    assert [(r["horizon"], r["kinetics"]) for r in data.source_rocks] == [
        (12, "Marine shale (illustrative)"), (14, "Coaly mudstone (illustrative)")]
    assert data.source_rocks[0]["reactions"] == 1000   # 0.01 sd bins over +- 5 sd
    easy = wellsuite.thermal(history, data)
    basin = wellsuite.thermal(history, data, maturity_model="basin-ro")
    assert (easy.maturity_model, basin.maturity_model) == ("easy-ro", "basin-ro")
    assert not np.array_equal(easy.history["ro_percent"], basin.history["ro_percent"])
    g = easy.generation
    np.testing.assert_array_equal(g["transformation_ratio"], basin.generation["transformation_ratio"])
    for horizon in (12, 14):
        rock = g["horizon"] == horizon
        h = easy.history["horizon"] == horizon
        # The ratio follows the horizon's own rows of the history.
        np.testing.assert_array_equal(g["age_Ma"][rock], easy.history["age_Ma"][h])
        np.testing.assert_array_equal(g["temperature_C"][rock], easy.history["temperature_C"][h])
        tr = g["transformation_ratio"][rock]
        assert tr[0] == 0.0 and (np.diff(tr) >= 0).all() and tr[-1] <= 1.0
    w = easy.generation_windows
    assert list(w["window"]) == ["tr10", "tr50", "tr90"] * 2
    assert np.isfinite(w["age_Ma"][:2]).all() and np.isnan(w["age_Ma"][2])
    with pytest.raises(ValueError, match="'easy-ro' or 'basin-ro'"):
        wellsuite.thermal(history, data, maturity_model="easy-rodl")
    # The calibration takes the model as the command's --maturity-model.
    c = wellsuite.calibrate(history, data, maturity_model="basin-ro", curve_points=5)
    assert c.result.maturity_model == "basin-ro"
    assert c.result.generation["transformation_ratio"].size == g["transformation_ratio"].size
    # The kinetics file is read beside the thermal file; a name it lacks is
    # the thermal file's error.
    thm = (examples / "NORTHSEA_SOURCE.THM").read_text(encoding="latin-1")
    (tmp_path / "W.THM").write_text(thm.replace("SOURCE-ROCK  14  Coaly mudstone", "SOURCE-ROCK  14  Lake"),
                                    encoding="latin-1")
    with pytest.raises(FileNotFoundError):
        wellsuite.read_thermal_file(tmp_path / "W.THM", params)
    (tmp_path / "NORTHSEA.KIN").write_bytes((examples / "NORTHSEA.KIN").read_bytes())
    with pytest.raises(wellsuite.Error, match="Kinetics Lake \\(illustrative\\) not in kinetics file"):
        wellsuite.read_thermal_file(tmp_path / "W.THM", params)
