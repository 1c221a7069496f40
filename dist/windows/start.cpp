// pavonel-start.exe, what the Start menu's entry of the installed Pavonel
// runs: the editor in a folder of the user's own, Pavonel in the Documents
// folder. The first start makes the folder and puts copies of the demo files
// into it; later starts find it as the user left it, and nothing the user
// keeps there is touched by the installer or by its uninstall. The editor and
// the demo files are found beside this program. The editor's status is this
// program's.
#include <windows.h>
#include <shlobj.h>

#include <string>

namespace {

int fail(const std::wstring& what) {
    MessageBoxW(nullptr, what.c_str(), L"Pavonel", MB_OK | MB_ICONERROR);
    return 1;
}

// The folder this program is in, separator included.
std::wstring ownFolder() {
    std::wstring path(32768, L'\0');
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
    path.resize(n);
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    PWSTR documents = nullptr;
    if (SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_CREATE, nullptr, &documents) != S_OK)
        return fail(L"There is no Documents folder to work in.");
    const std::wstring folder = std::wstring(documents) + L"\\Pavonel";
    CoTaskMemFree(documents);
    const std::wstring here = ownFolder();

    if (CreateDirectoryW(folder.c_str(), nullptr)) {
        for (const wchar_t* name : {L"demo.til", L"demo.wld", L"demo.spr"})
            if (!CopyFileW((here + name).c_str(), (folder + L"\\" + name).c_str(), TRUE))
                return fail(L"Cannot copy the demo files into " + folder + L".");
    } else if (GetLastError() != ERROR_ALREADY_EXISTS) {
        return fail(L"Cannot make the folder " + folder + L".");
    }

    const std::wstring editor = here + L"pavonel.exe";
    std::wstring command = L"\"" + editor + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(editor.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &process))
        return fail(L"Cannot start " + editor + L" in " + folder + L".");
    CloseHandle(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    return int(status);
}
