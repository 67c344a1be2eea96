// The question before an opened document replaces newer changes of the same
// project; closing it any other way keeps the changes.
import {
  AlertDialog, AlertDialogAction, AlertDialogCancel, AlertDialogContent, AlertDialogDescription, AlertDialogFooter,
  AlertDialogHeader, AlertDialogTitle,
} from "@/components/ui/alert-dialog";
import { KEEP_LABEL, REPLACE_LABEL, REPLACE_TEXT, REPLACE_TITLE, type ReplaceQuestion } from "@/lib/app/replace-prompt";

export function ReplaceDialog({ question }: { question: ReplaceQuestion }) {
  return (
    <AlertDialog open onOpenChange={(open) => !open && question.answer(false)}>
      <AlertDialogContent>
        <AlertDialogHeader>
          <AlertDialogTitle>{REPLACE_TITLE}</AlertDialogTitle>
          <AlertDialogDescription>{REPLACE_TEXT}</AlertDialogDescription>
        </AlertDialogHeader>
        <AlertDialogFooter>
          <AlertDialogCancel onClick={() => question.answer(false)}>{KEEP_LABEL}</AlertDialogCancel>
          <AlertDialogAction className="bg-destructive text-white hover:bg-destructive/90" onClick={() => question.answer(true)}>
            {REPLACE_LABEL}
          </AlertDialogAction>
        </AlertDialogFooter>
      </AlertDialogContent>
    </AlertDialog>
  );
}
