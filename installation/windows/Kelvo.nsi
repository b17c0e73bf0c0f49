; The Windows installer. scripts/build-windows.sh makes it with makensis from
; the laid-out installation folder, and defines:
;   VERSION   the program's version
;   SOURCE    the laid-out folder (dist/windows/Kelvo)
;   LISTS     a folder holding programs.nsh and remove-programs.nsh, the
;             File and Delete lines for every file of the programs (all of
;             SOURCE but the first-run copies and the pictures in resource\)
;   OUTFILE   the installer to write
;
; The installation folder is the data directory: the programs keep the school's
; files beside themselves. So the installer never overwrites, and the
; uninstaller never removes, anything but the programs' own files.

; A 64-bit installer, as the programs are: it runs wherever they can, and
; where only 64-bit programs run (a 64-bit Wine without its 32-bit half).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!include "MUI2.nsh"
!include "LogicLib.nsh"

Name "Kelvo ${VERSION}"
OutFile "${OUTFILE}"
BrandingText "Kelvo ${VERSION}"
InstallDir ""
ShowInstDetails show
ShowUninstDetails show

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kelvo"

!define MUI_DIRECTORYPAGE_TEXT_TOP "Kelvo's programs and the school's data live in one folder, usually on the school's shared network folder. Every workstation needs read and write rights on it. Choose that folder."
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE CheckFolder
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Var Existing

; What the installer did, also where nobody sees its windows: a silent
; installation (/S) run by an administrator or a deployment tool leaves this
; record behind, one run's record at a time, and ends with a non-zero exit
; code when it refused. The temporary folder, not the installation folder:
; a refused folder may be one nothing can be written to.
!define RECORD "$TEMP\Kelvo-setup.log"
!macro Record line
  Push $0
  FileOpen $0 "${RECORD}" a
  FileSeek $0 0 END
  FileWrite $0 "${line}$\r$\n"
  FileClose $0
  Pop $0
!macroend

Function .onInit
  ; A 64-bit installer starts only on a 64-bit Windows, which refuses it
  ; elsewhere with its own message.
  SetRegView 64
  ${If} $INSTDIR == ""
    ReadEnvStr $0 SystemDrive
    StrCpy $INSTDIR "$0\Kelvo"
  ${EndIf}
FunctionEnd

; A folder the installer cannot write to is refused before anything is done,
; and an existing installation is named: its programs are replaced, its data kept.
Function CheckFolder
  Delete "${RECORD}"
  !insertmacro Record "Kelvo ${VERSION} setup into $INSTDIR"
  CreateDirectory "$INSTDIR"
  ClearErrors
  FileOpen $0 "$INSTDIR\kvsetup.tmp" w
  ${If} ${Errors}
    !insertmacro Record "Not installed: the folder cannot be written to. Nothing was changed."
    MessageBox MB_OK|MB_ICONSTOP "Kelvo cannot be installed in $INSTDIR: the folder cannot be written to. Choose a folder where you may create files, or ask for write rights on this one." /SD IDOK
    Abort
  ${EndIf}
  FileClose $0
  Delete "$INSTDIR\kvsetup.tmp"
  StrCpy $Existing "no"
  ${If} ${FileExists} "$INSTDIR\kelvodesk.exe"
    StrCpy $Existing "yes"
    MessageBox MB_OKCANCEL|MB_ICONINFORMATION "Kelvo is already installed in $INSTDIR. Its programs will be replaced; the school's data (users, resources, settings and schedules) is kept as it is." /SD IDOK IDOK keep
    !insertmacro Record "Not installed: the administrator kept the existing installation."
    Abort
    keep:
  ${EndIf}
FunctionEnd

Section "Kelvodesk and Dayglass" SecPrograms
  SectionIn RO
  ; Silent installs skip the directory page: check the folder here as well.
  ${If} $Existing == ""
    Call CheckFolder
  ${EndIf}
  SetOutPath "$INSTDIR"
  SetOverwrite on
  !include "${LISTS}/programs.nsh"

  ; First-run copies only where the school has no files of its own yet: the
  ; first start moves them into place, and they must never stand in for data.
  SetOutPath "$INSTDIR"
  SetOverwrite off
  ${IfNot} ${FileExists} "$INSTDIR\resource\kvdata.dat"
    File "${SOURCE}/kvdata.new"
  ${EndIf}
  ${IfNot} ${FileExists} "$INSTDIR\resource\users.res"
    File "${SOURCE}/users.new"
  ${EndIf}
  ${IfNot} ${FileExists} "$INSTDIR\pn32.dll"
    File "${SOURCE}/pn16.dll"
  ${EndIf}
  ; The pictures sit among the school's files, and a school may have put its own there.
  SetOutPath "$INSTDIR\resource"
  File "${SOURCE}/resource/kv-title.jpg"
  File "${SOURCE}/resource/scheduleback.jpg"
  SetOutPath "$INSTDIR"
  SetOverwrite on

  WriteUninstaller "$INSTDIR\uninstall-kelvo.exe"
  SetShellVarContext all
  CreateDirectory "$SMPROGRAMS\Kelvo"
  CreateShortcut "$SMPROGRAMS\Kelvo\Kelvodesk.lnk" "$INSTDIR\kelvodesk.exe" "" "$INSTDIR\kelvodesk.exe" 0 SW_SHOWNORMAL "" "Reserve labs, carts and rooms"
  CreateShortcut "$SMPROGRAMS\Kelvo\Dayglass.lnk" "$INSTDIR\dayglass.exe" "" "$INSTDIR\dayglass.exe" 0 SW_SHOWNORMAL "" "One resource's day in the notification area"
  CreateShortcut "$SMPROGRAMS\Kelvo\Uninstall Kelvo.lnk" "$INSTDIR\uninstall-kelvo.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Kelvo"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kelvodesk.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall-kelvo.exe"'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${If} $Existing == "yes"
    DetailPrint "Kelvo was already installed here: its programs were replaced, the school's data kept."
    !insertmacro Record "Kelvo was already installed here: its programs were replaced, the school's data kept."
  ${Else}
    !insertmacro Record "Installed."
  ${EndIf}
SectionEnd

Section /o "Start Dayglass when anyone signs in to Windows" SecStartup
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  CreateShortcut "$SMSTARTUP\Dayglass.lnk" "$INSTDIR\dayglass.exe" "" "$INSTDIR\dayglass.exe" 0 SW_SHOWNORMAL
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecPrograms} "The scheduler, the monitor, their help pages and what they need to run."
  !insertmacro MUI_DESCRIPTION_TEXT ${SecStartup} "Puts Dayglass in the notification area of every user of this computer at sign-in."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

; Only the programs' own files go: the roster, the settings, the schedules and
; everything else the programs wrote stay, and so does the folder that holds them.
Section "Uninstall"
  SetRegView 64
  !include "${LISTS}/remove-programs.nsh"
  Delete "$INSTDIR\uninstall-kelvo.exe"
  SetShellVarContext all
  Delete "$SMPROGRAMS\Kelvo\Kelvodesk.lnk"
  Delete "$SMPROGRAMS\Kelvo\Dayglass.lnk"
  Delete "$SMPROGRAMS\Kelvo\Uninstall Kelvo.lnk"
  RMDir "$SMPROGRAMS\Kelvo"
  Delete "$SMSTARTUP\Dayglass.lnk"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  RMDir "$INSTDIR"
SectionEnd
