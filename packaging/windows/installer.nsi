; The Windows installer: the program, the tool, their DLLs and plugins, a Start-menu entry and
; an uninstaller, and the folder of tables, chosen or made here and remembered as DataFolder in
; the user's settings file. Written by scripts/build-windows:
;   makensis -DVERSION=1.0.0 -DSTAGE=DIR -DOUTFILE=FILE.exe installer.nsi
; Silent: inventory-setup-VERSION.exe /S [/DATAFOLDER=DIR] [/D=INSTALLDIR]
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
!include MUI2.nsh
!include FileFunc.nsh
!include StrFunc.nsh
!include x64.nsh
${StrRep}

Name "Inventory"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Inventory"
RequestExecutionLevel admin
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Inventory"
; Where QSettings (IniFormat, user scope) keeps the program's settings.
!define SETTINGS "$APPDATA\sarvanta\inventory.ini"

Var DataFolder

!insertmacro MUI_PAGE_DIRECTORY
!define MUI_DIRECTORYPAGE_VARIABLE $DataFolder
!define MUI_PAGE_HEADER_TEXT "Folder of tables"
!define MUI_PAGE_HEADER_SUBTEXT "The folder that holds the five table files (tbpersediaan.db and the others)."
!define MUI_DIRECTORYPAGE_TEXT_TOP "The program opens the tables of this folder. If it holds none yet, empty tables are made there. Choose a folder on this PC; to share the tables between PCs use a server (see the README)."
!define MUI_DIRECTORYPAGE_TEXT_DESTINATION "Folder of tables"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  SetRegView 64
  SetShellVarContext current
  ; The folder given on the command line, else the one set before, else one in Documents.
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/DATAFOLDER=" $DataFolder
  ${If} ${Errors}
    ReadINIStr $DataFolder "${SETTINGS}" "General" "DataFolder"
    ${StrRep} $DataFolder $DataFolder "/" "\"
    ${If} $DataFolder == ""
      StrCpy $DataFolder "$DOCUMENTS\Persediaan"
    ${EndIf}
  ${EndIf}
FunctionEnd

Section "Inventory"
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  SetShellVarContext all
  CreateShortcut "$SMPROGRAMS\Inventory.lnk" "$INSTDIR\inventory.exe"
  SetShellVarContext current

  CreateDirectory "$DataFolder"
  ${IfNot} ${FileExists} "$DataFolder\tbpersediaan.db"
    nsExec::ExecToLog '"$INSTDIR\inventory-cli.exe" create "$DataFolder"'
    Pop $0
    ${If} $0 != 0
      MessageBox MB_ICONEXCLAMATION|MB_OK "The tables could not be made in $DataFolder; make them later with inventory-cli create." /SD IDOK
    ${EndIf}
  ${EndIf}
  ; QSettings reads a backslash in an ini value as an escape; Qt takes forward slashes too.
  ${StrRep} $0 $DataFolder "\" "/"
  CreateDirectory "$APPDATA\sarvanta"
  WriteINIStr "${SETTINGS}" "General" "DataFolder" "$0"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Inventory"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "PT. Sarvanta"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

; The tables stay: they are the user's data, not the program's.
Section "Uninstall"
  !include "${STAGE}.files.nsh"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  SetShellVarContext all
  Delete "$SMPROGRAMS\Inventory.lnk"
  SetShellVarContext current
  Delete "${SETTINGS}"
  RMDir "$APPDATA\sarvanta"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
