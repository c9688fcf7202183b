"""The zip a player downloads (make dist): what it holds, what the program inside carries (read
from the PE file with pefile), and that the program starts from wherever it is unpacked."""

import struct
import xml.etree.ElementTree as ElementTree
import zipfile
from pathlib import Path

import pefile
import pytest

from lumenvik_bench import BUILD_DIR, LUMENVIK_EXE, LumenvikRun, project_version, wait_until, wine_path, wintool

VERSION = project_version()
# The zip's name by whether the program carries the FSR library.
ZIP_NAMES = {True: f"Lumenvik-{VERSION}-win64.zip", False: f"Lumenvik-{VERSION}-win64-nofsr.zip"}
FSR_LICENCE = "FidelityFX-FSR-license.txt"
# Names that only the library's two headers define (ffx_a.h, ffx_fsr1.h), carried as text.
FSR_LIBRARY_NAMES = [b"APrxLoRcpF1", b"FsrEasuTapF"]
SOURCE_DIR = Path(__file__).resolve().parents[2]
RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
ICON_SIZES = [16, 20, 24, 32, 40, 48, 64, 256]
HOTKEY_FIELDS = range(120, 127)  # the settings window's seven hotkey fields
ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPATIBILITY = "{urn:schemas-microsoft-com:compatibility.v1}"
WINDOWS_10 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"


@pytest.fixture(scope="module")
def zip_path():
    packed = [BUILD_DIR / "dist" / name for name in ZIP_NAMES.values() if (BUILD_DIR / "dist" / name).exists()]
    assert len(packed) == 1, f"{packed} in {BUILD_DIR / 'dist'}: make test packs one zip (or run make dist)"
    return packed[0]


@pytest.fixture(scope="module")
def archive(zip_path):
    with zipfile.ZipFile(zip_path) as opened:
        yield opened


def carries_fsr(archive):
    exe = archive.read("Lumenvik.exe")
    carried = [name in exe for name in FSR_LIBRARY_NAMES]
    assert carried in ([True, True], [False, False]), "both of the library's headers or neither"
    return carried[0]


@pytest.fixture(scope="module")
def program(archive):
    return pefile.PE(data=archive.read("Lumenvik.exe"))


def resource(pe, kind, number):
    for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if entry.id != kind:
            continue
        for item in entry.directory.entries:
            if item.id == number:
                data = item.directory.entries[0].data.struct
                return pe.get_data(data.OffsetToData, data.Size)
    return None


def test_the_zip_holds_the_program_the_fsr_licence_and_the_players_readme(archive):
    names = ["Lumenvik.exe", "README.txt"]
    if carries_fsr(archive):
        names.insert(1, FSR_LICENCE)
    assert archive.namelist() == names
    entries = archive.infolist()
    # Nothing of the machine that packed it: one date for all, MS-DOS attributes (archive), no
    # owner or permissions in extra fields.
    assert len({entry.date_time for entry in entries}) == 1
    for entry in entries:
        assert (entry.create_system, entry.external_attr, entry.extra) == (0, 0x20, b""), entry.filename
    # Packed from this build, not left over from an earlier one.
    assert archive.read("Lumenvik.exe") == LUMENVIK_EXE.read_bytes()

    readme = archive.read("README.txt")
    assert readme.startswith(b"\xef\xbb\xbf"), "Notepad takes it for UTF-8 by its byte-order mark"
    assert b"\n" not in readme.replace(b"\r\n", b""), "Windows line ends only"
    assert f"Lumenvik {VERSION}" in readme.decode("utf-8-sig")


def test_a_zip_says_whether_its_program_carries_fsr(archive, zip_path):
    fsr = carries_fsr(archive)
    assert (FSR_LICENCE in archive.namelist()) == fsr, "the licence travels with the library"
    assert zip_path.name == ZIP_NAMES[fsr]
    readme = archive.read("README.txt").decode("utf-8-sig")
    for text in ("is not built into this Lumenvik", "в эту сборку Lumenvik не встроен"):
        assert (text in readme) == (not fsr), text
    assert (FSR_LICENCE in readme) == fsr


def test_the_program_carries_its_version_icon_and_manifest(program):
    assert program.FILE_HEADER.TimeDateStamp == 0, "no link time in the header"

    major, minor, patch = map(int, VERSION.split("."))
    fixed = program.VS_FIXEDFILEINFO[0]
    assert (fixed.FileVersionMS, fixed.FileVersionLS) == (major << 16 | minor, patch << 16)
    assert (fixed.ProductVersionMS, fixed.ProductVersionLS) == (major << 16 | minor, patch << 16)
    strings = {key.decode(): value.decode() for info in program.FileInfo[0] if hasattr(info, "StringTable")
               for table in info.StringTable for key, value in table.entries.items()}
    assert strings["FileVersion"] == VERSION
    assert strings["ProductVersion"] == VERSION
    assert strings["ProductName"] == "Lumenvik"
    assert strings["OriginalFilename"] == "Lumenvik.exe"
    assert strings["FileDescription"]
    assert strings["LegalCopyright"].startswith("Copyright")

    # The first icon group, which Explorer shows, and each image it names.
    group = resource(program, RT_GROUP_ICON, 1)
    assert group, "no icon group 1"
    reserved, kind, count = struct.unpack_from("<HHH", group)
    assert (reserved, kind) == (0, 1)
    sizes = []
    for i in range(count):
        width, height, _, _, _, bits, _, number = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
        size = width or 256
        assert (height or 256, bits) == (size, 32)
        image = resource(program, RT_ICON, number)
        assert image, f"icon image {number} missing"
        if image.startswith(b"\x89PNG\r\n\x1a\n"):
            assert struct.unpack_from(">II", image, 16) == (size, size)
        else:
            assert struct.unpack_from("<Iii", image) == (40, size, 2 * size)
        sizes.append(size)
    assert sorted(sizes) == ICON_SIZES

    manifest = ElementTree.fromstring(resource(program, RT_MANIFEST, 1))
    dependency = manifest.find(f"{ASM_V1}dependency/{ASM_V1}dependentAssembly/{ASM_V1}assemblyIdentity")
    assert (dependency.get("name"), dependency.get("version")) == ("Microsoft.Windows.Common-Controls", "6.0.0.0")
    level = manifest.find(f".//{ASM_V3}requestedExecutionLevel")
    assert level.get("level") == "asInvoker"
    assert WINDOWS_10 in [os.get("Id") for os in manifest.iter(f"{COMPATIBILITY}supportedOS")]
    awareness = next(manifest.iter("{http://schemas.microsoft.com/SMI/2016/WindowsSettings}dpiAwareness"))
    assert awareness.text.split(",")[0].strip() == "PerMonitorV2"
    # Without it Windows refuses a path past MAX_PATH to the program's own file calls, even where
    # long paths are enabled.
    long_paths = next(manifest.iter("{http://schemas.microsoft.com/SMI/2016/WindowsSettings}longPathAware"), None)
    assert long_paths is not None and long_paths.text.strip() == "true"


def test_the_program_holds_no_path_of_the_build(archive):
    exe = archive.read("Lumenvik.exe")
    for path in {str(SOURCE_DIR), str(BUILD_DIR.resolve())}:
        for form in (path.encode(), path.encode("utf-16-le"), path.replace("/", "\\").encode()):
            assert form not in exe, f"{path} in Lumenvik.exe"


# What a clean Windows 10 x64 has in System32, whatever else is installed: no redistributable's
# DLL (XInput 1.3 comes only with the old DirectX runtime, a C++ runtime only with its installer),
# or the loader refuses to start the program before it can say why.
WINDOWS_10_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "shell32.dll", "ole32.dll", "comctl32.dll",
                   "comdlg32.dll", "d3d11.dll", "dxgi.dll", "d3dcompiler_47.dll", "dwmapi.dll", "msvcrt.dll",
                   "uxtheme.dll", "wtsapi32.dll"}
WINDOWS_10_API_SETS = "api-ms-win-core-"


def test_the_program_imports_only_dlls_every_windows_10_ships(program):
    imported = sorted(entry.dll.decode("ascii").lower() for entry in program.DIRECTORY_ENTRY_IMPORT)
    assert "kernel32.dll" in imported
    others = [name for name in imported if name not in WINDOWS_10_DLLS and not name.startswith(WINDOWS_10_API_SETS)]
    assert not others, f"imports {others}: not on every Windows 10 (all imports: {imported})"


# Folders a player unpacks into, and how long the exe's path there is at least: spaces and
# Cyrillic letters, and a folder so deep that the exe's path is far past MAX_PATH (260).
UNPACK_FOLDERS = {
    "cyrillic": (["Игры и программы", f"Lumenvik {VERSION}"], 0),
    "deeper than MAX_PATH": ([f"Папка для игр номер {n} с длинным именем" for n in range(8)] + [f"Lumenvik {VERSION}"],
                             300),
}


@pytest.mark.parametrize("steps, path_length", UNPACK_FOLDERS.values(), ids=UNPACK_FOLDERS.keys())
def test_unpacked_anywhere_it_starts_and_its_readme_names_its_hotkeys(archive, run_folder, steps, path_length):
    folder = run_folder.joinpath(*steps)
    assert len(wine_path(folder / "Lumenvik.exe")) > path_length
    archive.extractall(folder)
    run = LumenvikRun(folder, source=None)
    try:
        process = run.start()
        run.wait_for_message_window()
        run.log.wait_for("Старт Lumenvik: полноэкранный зум")
        assert run.log.lines()[0].startswith("==== Lumenvik start ")
        assert run.log.messages()[0] == ("INFO", f"Lumenvik {VERSION}")

        wait_until(lambda: (run.settings_window() or (0, False))[1], interval=0.3, what="the settings window")
        readme = (folder / "README.txt").read_text(encoding="utf-8-sig")
        for field in HOTKEY_FIELDS:
            code, text = wintool("child-text", "LumenvikSettings", field)
            assert code == 0 and text.strip(), f"no hotkey field {field}"
            assert f"  {text.strip()}  " in readme, f"README.txt does not name the hotkey {text.strip()}"

        run.quit(0)
        assert process.wait() == 0
    finally:
        run.close()
